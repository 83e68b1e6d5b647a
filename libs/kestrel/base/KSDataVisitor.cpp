#include "base/KSDataVisitor.h"

#include "base/KSArray.h"

namespace kestrel {

void KSDataVisitor::visit(const KSArray* p)
{
    visitObject(p);
}

} // namespace kestrel
