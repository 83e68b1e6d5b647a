#pragma once

namespace kestrel {

// One accelerometer sample in g, with its time stamp in seconds.
struct KSAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Receiver of accelerometer samples (one delegate at a time).
class KSAccelerometerDelegate {
public:
    virtual void didAccelerate(KSAcceleration* accelerationValue) = 0;

protected:
    ~KSAccelerometerDelegate() = default;
};

} // namespace kestrel
