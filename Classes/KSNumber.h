#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"
#include "base/KSRect.h"

namespace kestrel {

// The game's box of one float, one rectangle or one point, for engine
// containers. An integer is boxed as its nearest float. Boxes never change.
class KSNumber : public KSObject {
public:
    explicit KSNumber(float value);
    explicit KSNumber(const KSRect& rect);
    explicit KSNumber(const KSPoint& point);

    static KSNumber* create(float value);
    static KSNumber* numberWithFloat(float value);
    static KSNumber* numberWithInt(int value);
    static KSNumber* valueWithKSRect(KSRect rect);
    static KSNumber* valueWithKSPoint(KSPoint point);

    // Compares the numbers only; false for null or an object of another class.
    bool isEqual(const KSObject* other) const override;

    const float m_fValue;
    const KSRect m_rect;
    const KSPoint m_point;
    const int m_nExtra = 0;
};

} // namespace kestrel
