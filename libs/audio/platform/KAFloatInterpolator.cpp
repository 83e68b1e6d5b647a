/*
 * Evaluates one of three easing curves between a start and an end value. The curve kind and the
 * values are set by create or the setters and read back each time interpolate is given progress t.
 */
#include "platform/KAFloatInterpolator.h"

#include <cmath>

namespace KestrelAudio {
namespace platform {

KAFloatInterpolator* KAFloatInterpolator::create(int32_t type, float startVal, float endVal)
{
    KAFloatInterpolator* interpolator = new KAFloatInterpolator();
    if (interpolator->init(type, startVal, endVal)) {
        interpolator->autorelease();
        return interpolator;
    }
    delete interpolator;
    return nullptr;
}

bool KAFloatInterpolator::init(int32_t type, float startVal, float endVal)
{
    m_interpolationType = type;
    m_start = startVal;
    m_end = endVal;
    return true;
}

float KAFloatInterpolator::interpolate(float t) const
{
    if (!(t < 1.0f)) {
        return m_end;
    }
    const float range = m_end - m_start;
    switch (m_interpolationType) {
    case kKAInterpolationLinear:
        return m_start + range * t;
    case kKAInterpolationSCurve: {
        // Smoothstep 3t²−2t³, computed in double. For example, t = 0.5 gives 0.5 and t = 0.25
        // gives 0.0625 × 2.5 = 0.15625.
        const float u = static_cast<float>(static_cast<double>(t) * t * (3.0 - 2.0 * t));
        return m_start + range * u;
    }
    case kKAInterpolationExponential:
        // Rising ranges ease in and falling ones ease out. At t = 0.5 a rise uses 2^−5 − 0.001 =
        // 0.03025 of the range, and a fall uses 1 − 2^−5 = 0.96875.
        if (m_end > m_start) {
            // t = 0 is pinned to the start because the formula there leaves 2^−10 − 0.001 ≈
            // −0.000023 of the range.
            if (t == 0.0f) {
                return m_start;
            }
            return m_start + range * (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f);
        }
        return m_start + range * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

} // namespace platform
} // namespace KestrelAudio
