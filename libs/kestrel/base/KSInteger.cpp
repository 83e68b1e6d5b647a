/*
 * Boxes an int32_t; create() returns it autoreleased, so a caller that keeps it must retain it.
 */
#include "base/KSInteger.h"

#include "base/KSDataVisitor.h"

namespace kestrel {

KSInteger* KSInteger::create(int32_t value)
{
    auto* box = new KSInteger(value);
    box->autorelease();
    return box;
}

void KSInteger::acceptVisitor(KSDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kestrel
