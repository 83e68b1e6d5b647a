#pragma once

#include <vector>

namespace kestrel {

class KSWheelDelegate;
struct KSPoint;

// Hands each turn of the wheel to the delegates, the newest first, until one
// takes it. Delegates are not owned; they may come and go during a turn.
class KSWheelDispatcher {
public:
    static KSWheelDispatcher* sharedDispatcher();

    void addDelegate(KSWheelDelegate* delegate);
    void removeDelegate(KSWheelDelegate* delegate);
    // False when no delegate took it.
    bool dispatchWheel(const KSPoint& location, float lines);

private:
    std::vector<KSWheelDelegate*> m_delegates;
};

} // namespace kestrel
