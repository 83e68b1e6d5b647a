/*
 * Keeps a mission's reward, target and count XOR-masked with fixed keys, with the count also
 * offset before masking, and unmasks them on every read. The state is plain and moves from Open
 * only once, through close().
 */
#include "model/ActionData.h"

#include <cstdlib>

namespace {

// Fixed masks; unsigned arithmetic keeps every value exact and wrap-safe.
constexpr uint32_t kRewardMask = 0x5A17C3E9u;
constexpr uint32_t kTargetMask = 0x2C6B91D4u;
constexpr uint32_t kCountMask = 0x71E4A38Bu;
constexpr uint32_t kCountOffset = 0x00013579u;

uint32_t mask(int value, uint32_t key)
{
    return static_cast<uint32_t>(value) ^ key;
}

int unmask(uint32_t stored, uint32_t key)
{
    return static_cast<int>(stored ^ key);
}

// Unsigned addition wraps, so unmaskCount(maskCount(c)) gives back c for any int; a count of 0 is
// stored as kCountOffset ^ kCountMask, not as the bare mask.
uint32_t maskCount(int count)
{
    return (static_cast<uint32_t>(count) + kCountOffset) ^ kCountMask;
}

int unmaskCount(uint32_t stored)
{
    return static_cast<int>((stored ^ kCountMask) - kCountOffset);
}

} // namespace

ActionData::ActionData(int big, int small, int missionType, int reward, int target)
    : bigIcon(big),
      smallIcon(small),
      type(missionType),
      m_maskedReward(mask(reward, kRewardMask)),
      m_maskedTarget(mask(target, kTargetMask)),
      m_maskedCount(maskCount(0))
{
}

int ActionData::getReward() const
{
    return unmask(m_maskedReward, kRewardMask);
}

int ActionData::getSignedTarget() const
{
    return unmask(m_maskedTarget, kTargetMask);
}

int ActionData::getTarget() const
{
    long long target = getSignedTarget();
    // Widened before negating; a target of -30 gives 30.
    return static_cast<int>(target < 0 ? -target : target);
}

int ActionData::getProgress() const
{
    int count = unmaskCount(m_maskedCount);
    // The stored count is never negative; the sign comes from the target, so target -30 with count
    // 12 gives -12.
    return getSignedTarget() < 0 ? -count : count;
}

bool ActionData::isReached() const
{
    return unmaskCount(m_maskedCount) == getTarget();
}

bool ActionData::isReachedOrPassed() const
{
    return unmaskCount(m_maskedCount) >= getTarget();
}

void ActionData::addProgress(int n)
{
    if (isFinished()) {
        return;
    }
    // Widened so count + n cannot overflow, then held in 0..INT32_MAX: count 2 with n -5 becomes
    // 0.
    long long count = static_cast<long long>(unmaskCount(m_maskedCount)) + n;
    if (count < 0) {
        count = 0;
    }
    if (count > INT32_MAX) {
        count = INT32_MAX;
    }
    m_maskedCount = maskCount(static_cast<int>(count));
}

void ActionData::close(bool succeeded)
{
    if (!isFinished()) {
        m_state = succeeded ? State::Succeeded : State::Failed;
    }
}

void ActionData::copyStateFrom(const ActionData& other)
{
    // The masked count is copied raw because both objects use the same keys; reward and target
    // come from the copy's own constructor.
    m_maskedCount = other.m_maskedCount;
    m_state = other.m_state;
}
