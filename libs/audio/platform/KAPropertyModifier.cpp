/*
 * Base for timed property changes. It holds a retained target and a retained interpolator built
 * from the curve kind and values. On each modify it writes through overridable hooks, which
 * subclasses bind to a real property; the base hooks do nothing.
 */
#include "platform/KAPropertyModifier.h"

#include "base/KSMacros.h"
#include "platform/KAFloatInterpolator.h"

namespace KestrelAudio {
namespace platform {

KAPropertyModifier::~KAPropertyModifier()
{
    KS_SAFE_RELEASE(m_target);
    KS_SAFE_RELEASE(m_interpolator);
}

bool KAPropertyModifier::init(kestrel::KSObject* target, int32_t interpolationType, float startVal, float endVal)
{
    // Retaining the new target before releasing the old one lets init run again with the same
    // target without freeing it.
    KS_SAFE_RETAIN(target);
    KS_SAFE_RELEASE(m_target);
    m_target = target;
    m_startValue = startVal;
    m_endValue = endVal;
    KAFloatInterpolator* interpolator = KAFloatInterpolator::create(interpolationType, startVal, endVal);
    KS_SAFE_RETAIN(interpolator);
    KS_SAFE_RELEASE(m_interpolator);
    m_interpolator = interpolator;
    m_stopTargetWhenComplete = false;
    // init fails only when no interpolator was made. The setters and modify use it unchecked, so
    // they need a successful init.
    return m_interpolator != nullptr;
}

void KAPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        _setTargetProperty(m_interpolator->interpolate(t));
        return;
    }
    // At t of 1 or more, and also for NaN, the stored end value is written exactly.
    _setTargetProperty(m_endValue);
    // With stopping asked for, every call at or past the end stops the target again.
    if (m_stopTargetWhenComplete) {
        _stopTarget();
    }
}

void KAPropertyModifier::setStartValue(float value)
{
    m_startValue = value;
    // Kept in step with the interpolator so the curve and the end write agree.
    m_interpolator->setStart(value);
}

void KAPropertyModifier::setEndValue(float value)
{
    m_endValue = value;
    m_interpolator->setEnd(value);
}

int32_t KAPropertyModifier::interpolationType() const
{
    return m_interpolator->interpolationType();
}

void KAPropertyModifier::setInterpolationType(int32_t type)
{
    m_interpolator->setInterpolationType(type);
}

void KAPropertyModifier::_setTargetProperty(float)
{
}

float KAPropertyModifier::_getTargetProperty()
{
    return 0.0f;
}

void KAPropertyModifier::_stopTarget()
{
}

} // namespace platform
} // namespace KestrelAudio
