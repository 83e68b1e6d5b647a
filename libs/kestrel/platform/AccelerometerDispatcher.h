#pragma once

#include "core/KSAccelerometerDelegate.h"

namespace kestrel {

// Interface orientations the samples are turned to.
enum KSInterfaceOrientation {
    kKSOrientationPortrait = 1,
    kKSOrientationPortraitUpsideDown = 2,
    kKSOrientationLandscapeRight = 3,
    kKSOrientationLandscapeLeft = 4,
};

// The platform end of the accelerometer. This platform has no sensor:
// samples are injected (by tests or a device bridge) through
// accelerometerDidAccelerate and reach the one delegate, turned to the
// interface orientation.
class AccelerometerDispatcher {
public:
    static AccelerometerDispatcher* sharedAccelerometerDispather();
    // Forgets the shared dispatcher (tests).
    static void purgeSharedDispatcher();

    void addDelegate(KSAccelerometerDelegate* delegate);
    KSAccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    void setAccelerometerInterval(float interval) { m_fInterval = interval; }
    float getAccelerometerInterval() const { return m_fInterval; }

    void setInterfaceOrientation(KSInterfaceOrientation orientation) { m_eOrientation = orientation; }
    KSInterfaceOrientation getInterfaceOrientation() const { return m_eOrientation; }

    // One device sample; z and the time stamp are passed unchanged.
    void accelerometerDidAccelerate(const KSAcceleration& sample);

private:
    KSAccelerometerDelegate* m_pDelegate = nullptr;
    KSAcceleration m_acceleration;
    float m_fInterval = 0.0f;
    KSInterfaceOrientation m_eOrientation = kKSOrientationLandscapeRight;
};

} // namespace kestrel
