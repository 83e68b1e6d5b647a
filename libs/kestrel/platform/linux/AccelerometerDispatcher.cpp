/*
 * Keeps one process-wide dispatcher, created on the first request and deleted by the purge, which
 * hands each acceleration sample to a single delegate after turning its x and y axes to match the
 * interface orientation.
 */
#include "platform/AccelerometerDispatcher.h"

namespace kestrel {

namespace {
AccelerometerDispatcher* s_sharedDispatcher = nullptr;
}

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather()
{
    if (!s_sharedDispatcher)
        s_sharedDispatcher = new AccelerometerDispatcher();
    return s_sharedDispatcher;
}

void AccelerometerDispatcher::purgeSharedDispatcher()
{
    delete s_sharedDispatcher;
    s_sharedDispatcher = nullptr;
}

// Holds one delegate only: a later call replaces the earlier one, and null stops all dispatch.
void AccelerometerDispatcher::addDelegate(KSAccelerometerDelegate* delegate)
{
    m_pDelegate = delegate;
}

void AccelerometerDispatcher::accelerometerDidAccelerate(const KSAcceleration& sample)
{
    if (!m_pDelegate)
        return;
    m_acceleration = sample;
    // x is saved because it is overwritten before y is set from it. For example, landscape right
    // turns (0.5, 0.2) into (-0.2, 0.5); portrait and any other orientation pass unchanged.
    const double x0 = m_acceleration.x;
    switch (m_eOrientation) {
    case kKSOrientationLandscapeRight:
        m_acceleration.x = -m_acceleration.y;
        m_acceleration.y = x0;
        break;
    case kKSOrientationLandscapeLeft:
        m_acceleration.x = m_acceleration.y;
        m_acceleration.y = -x0;
        break;
    case kKSOrientationPortraitUpsideDown:
        m_acceleration.x = -m_acceleration.y;
        m_acceleration.y = -x0;
        break;
    default:
        break;
    }
    // The delegate gets a pointer to the member copy, which the next sample overwrites.
    m_pDelegate->didAccelerate(&m_acceleration);
}

} // namespace kestrel
