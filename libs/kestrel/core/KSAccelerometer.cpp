/*
 * Passes the delegate and the sampling interval straight to the shared platform dispatcher; this
 * class keeps no state of its own.
 */
#include "core/KSAccelerometer.h"

#include "platform/AccelerometerDispatcher.h"

namespace kestrel {

void KSAccelerometer::setDelegate(KSAccelerometerDelegate* delegate)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(delegate);
}

void KSAccelerometer::setAccelerometerInterval(float interval)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

} // namespace kestrel
