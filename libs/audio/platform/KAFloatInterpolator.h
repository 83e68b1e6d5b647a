#pragma once

#include "base/KSObject.h"

#include <cstdint>

namespace KestrelAudio {
namespace platform {

// Curve kinds of KAFloatInterpolator.
enum KAInterpolationType : int32_t {
    kKAInterpolationLinear = 0,
    kKAInterpolationSCurve = 1,
    kKAInterpolationExponential = 2,
};

// Maps progress t (0 at the start, 1 at the end) to a value between start
// and end along one of three curves.
class KAFloatInterpolator : public kestrel::KSObject {
public:
    static KAFloatInterpolator* create(int32_t type, float startVal, float endVal);
    virtual bool init(int32_t type, float startVal, float endVal);

    // The end value once t is not below 1 (NaN included); 0 for an unknown kind.
    float interpolate(float t) const;

    float start() const { return m_start; }
    void setStart(float value) { m_start = value; }
    float end() const { return m_end; }
    void setEnd(float value) { m_end = value; }
    int32_t interpolationType() const { return m_interpolationType; }
    void setInterpolationType(int32_t type) { m_interpolationType = type; }

protected:
    KAFloatInterpolator() = default;

private:
    float m_start = 0.0f;
    float m_end = 0.0f;
    int32_t m_interpolationType = kKAInterpolationLinear;
};

} // namespace platform
} // namespace KestrelAudio
