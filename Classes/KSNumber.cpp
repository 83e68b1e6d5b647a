/*
 * Boxes a float, a rectangle or a point in an engine object; every factory allocates with new and
 * calls autorelease, and the two fields not given stay zero-initialised.
 */
#include "KSNumber.h"

namespace kestrel {

KSNumber::KSNumber(float value) : m_fValue(value), m_rect(), m_point() {}

KSNumber::KSNumber(const KSRect& rect) : m_fValue(0.0f), m_rect(rect), m_point() {}

KSNumber::KSNumber(const KSPoint& point) : m_fValue(0.0f), m_rect(), m_point(point) {}

KSNumber* KSNumber::create(float value)
{
    KSNumber* number = new KSNumber(value);
    number->autorelease();
    return number;
}

KSNumber* KSNumber::numberWithFloat(float value)
{
    return create(value);
}

KSNumber* KSNumber::numberWithInt(int value)
{
    // Integers above 2^24 lose precision in the conversion: 16777217 is stored as 16777216.
    return create(static_cast<float>(value));
}

KSNumber* KSNumber::valueWithKSRect(KSRect rect)
{
    KSNumber* number = new KSNumber(rect);
    number->autorelease();
    return number;
}

KSNumber* KSNumber::valueWithKSPoint(KSPoint point)
{
    KSNumber* number = new KSNumber(point);
    number->autorelease();
    return number;
}

bool KSNumber::isEqual(const KSObject* other) const
{
    const KSNumber* number = dynamic_cast<const KSNumber*>(other);
    // Only the float is compared, so boxes of two different rectangles or points both hold 0 and
    // compare equal.
    return number != nullptr && number->m_fValue == m_fValue;
}

} // namespace kestrel
