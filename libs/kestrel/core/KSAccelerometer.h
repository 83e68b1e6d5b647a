#pragma once

namespace kestrel {

class KSAccelerometerDelegate;

// The director's front to the platform accelerometer.
class KSAccelerometer {
public:
    // Null stops the samples; the last delegate set wins.
    void setDelegate(KSAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float interval);
};

} // namespace kestrel
