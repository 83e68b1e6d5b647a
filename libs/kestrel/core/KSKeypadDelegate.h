#pragma once

namespace kestrel {

// Receiver of the "back" and "menu" keys. A registered delegate must also
// be a KSObject: its handler retains it.
class KSKeypadDelegate {
public:
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

protected:
    ~KSKeypadDelegate() = default;
};

} // namespace kestrel
