/*
 * Boxes a bool in an autoreleased object and sends visitors to their KSBool overload.
 */
#include "base/KSBool.h"

#include "base/KSDataVisitor.h"

namespace kestrel {

KSBool* KSBool::create(bool value)
{
    auto* box = new KSBool(value);
    box->autorelease();
    return box;
}

void KSBool::acceptVisitor(KSDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kestrel
