#pragma once

// The platform services a battle reaches: keeping the screen awake and the
// analytics events. The default one only logs; the platform layer or a test
// installs its own.
class BattleServices {
public:
    virtual ~BattleServices() = default;
    virtual void keepAwake(bool on);
    // Event type, value and bucket kind (4: current).
    virtual void logEvent(int type, int value, int bucket);

    static BattleServices* shared();
    // Null restores the default.
    static void setShared(BattleServices* services);
};
