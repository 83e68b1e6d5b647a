#pragma once

#include "base/KSObject.h"

#include <cstdint>

namespace KestrelAudio {
namespace platform {

class KAFloatInterpolator;

// Writes an interpolated value into one property of a target each time it
// is told the progress; whoever drives it keeps the time.
class KAPropertyModifier : public kestrel::KSObject {
public:
    ~KAPropertyModifier() override;
    // target is retained.
    virtual bool init(kestrel::KSObject* target, int32_t interpolationType, float startVal, float endVal);

    // Below 1: the interpolated value; otherwise the end value, then the
    // target is stopped when asked to.
    void modify(float t);

    float startValue() const { return m_startValue; }
    void setStartValue(float value);
    float endValue() const { return m_endValue; }
    void setEndValue(float value);
    int32_t interpolationType() const;
    void setInterpolationType(int32_t type);
    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { m_stopTargetWhenComplete = stop; }

protected:
    KAPropertyModifier() = default;
    kestrel::KSObject* target() const { return m_target; }

    virtual void _setTargetProperty(float value);
    virtual float _getTargetProperty();
    virtual void _stopTarget();

private:
    KAFloatInterpolator* m_interpolator = nullptr;
    float m_startValue = 0.0f;
    float m_endValue = 0.0f;
    kestrel::KSObject* m_target = nullptr;
    bool m_stopTargetWhenComplete = false;
};

} // namespace platform
} // namespace KestrelAudio
