#pragma once

#include "base/KSObject.h"

#include <cstdint>

// A level mission: what it counts (type), its target and its reward. The
// target's sign carries meaning; the count moves from 0 towards the target in
// the target's direction. Reward, target and count are held masked so that a
// memory scanner does not find the plain values; every accessor returns plain
// values.
class ActionData : public kestrel::KSObject {
public:
    enum class State { Open, Succeeded, Failed };

    ActionData(int bigIcon, int smallIcon, int type, int reward, int target);

    int getReward() const;
    // Magnitude of the target.
    int getTarget() const;
    int getSignedTarget() const;
    // The signed count: negative while the target is negative.
    int getProgress() const;

    bool isTargetPositive() const { return getSignedTarget() > 0; }
    bool isFinished() const { return m_state != State::Open; }
    bool isSucceeded() const { return m_state == State::Succeeded; }
    State getState() const { return m_state; }
    bool isReached() const;
    bool isReachedOrPassed() const;

    // Moves the count by n in the direction of the target's sign; the count
    // never drops below 0 (a sold tower that was never counted as built must
    // not buy the player an extra one). Ignored once the mission is closed.
    void addProgress(int n);
    // Closes the mission once; later calls change nothing.
    void close(bool succeeded);

    const int bigIcon;
    const int smallIcon;
    const int type;

protected:
    void copyStateFrom(const ActionData& other);

private:
    uint32_t m_maskedReward;
    uint32_t m_maskedTarget;
    uint32_t m_maskedCount;
    State m_state = State::Open;
};
