/*
 * Hands a visitor this double through the KSDouble overload of visit.
 */
#include "base/KSDouble.h"

#include "base/KSDataVisitor.h"

namespace kestrel {

void KSDouble::acceptVisitor(KSDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kestrel
