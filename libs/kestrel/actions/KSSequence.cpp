/*
 * Runs two retained actions back to back over their summed duration. startWithTarget turns the
 * first action's share into a split point in progress. update maps overall progress onto the
 * action on that side of the split, and it finishes and stops the earlier action before starting
 * the later one. m_nLast holds the index last updated, or -1 for none, and stop uses it.
 */
#include "actions/KSSequence.h"

#include "actions/KSActionCopy.h"
#include "actions/KSActionPairChain.h"
#include "base/KSMacros.h"

namespace kestrel {

KSSequence::~KSSequence()
{
    KS_SAFE_RELEASE(m_pActions[0]);
    KS_SAFE_RELEASE(m_pActions[1]);
}

KSSequence* KSSequence::createWithTwoActions(KSFiniteTimeAction* first, KSFiniteTimeAction* second)
{
    if (first == nullptr || second == nullptr) {
        return nullptr;
    }
    KSSequence* sequence = new KSSequence();
    sequence->initWithTwoActions(first, second);
    sequence->autorelease();
    return sequence;
}

KSSequence* KSSequence::createFromList(KSFiniteTimeAction* const* actions, size_t count)
{
    return ksChainActionPairs<KSSequence>(actions, count);
}

bool KSSequence::initWithTwoActions(KSFiniteTimeAction* first, KSFiniteTimeAction* second)
{
    // The duration is the sum: 1 and 3 seconds make 4.
    initWithDuration(first->getDuration() + second->getDuration());
    first->retain();
    second->retain();
    KS_SAFE_RELEASE(m_pActions[0]);
    KS_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = first;
    m_pActions[1] = second;
    return true;
}

KSObject* KSSequence::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSSequence* copy = ksCopyObjectFor<KSSequence>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    copy->initWithTwoActions(static_cast<KSFiniteTimeAction*>(m_pActions[0]->copy()->autorelease()),
                             static_cast<KSFiniteTimeAction*>(m_pActions[1]->copy()->autorelease()));
    return copy;
}

void KSSequence::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    // With 1 and 3 seconds the split is 0.25 of overall progress.
    m_fSplit = m_pActions[0]->getDuration() / m_fDuration;
    m_nLast = -1;
}

void KSSequence::stop()
{
    if (m_nLast != -1) {
        m_pActions[m_nLast]->stop();
    }
    KSActionInterval::stop();
}

void KSSequence::update(float t)
{
    int found = 0;
    float innerProgress = 1.0f;

    if (t < m_fSplit) {
        found = 0;
        // A split of 0, from a first action of zero length, never takes this branch, so the branch
        // below runs the first action through.
        if (m_fSplit != 0.0f) {
            // Example: a split of 0.25 and t of 0.125 give the first action progress 0.5.
            innerProgress = t / m_fSplit;
        }
        if (m_nLast == 1) {
            // Time ran backwards: undo the second action.
            m_pActions[1]->update(0.0f);
            m_pActions[1]->stop();
        }
    } else {
        found = 1;
        if (m_fSplit != 1.0f) {
            // Example: a split of 0.25 and t of 0.625 give the second action progress 0.5; a split
            // of 1 leaves progress at 1.
            innerProgress = (t - m_fSplit) / (1.0f - m_fSplit);
        }
        if (m_nLast == -1) {
            // The first action was skipped over entirely: run it through.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_nLast == 0) {
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    }

    // An action that was updated last and is now done is not updated again.
    if (found == m_nLast && m_pActions[found]->isDone()) {
        return;
    }
    if (found != m_nLast) {
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(innerProgress);
    m_nLast = found;
}

KSFiniteTimeAction* KSSequence::reverse()
{
    // The second action's reverse runs first; a null reverse from either action makes the result
    // null.
    return createWithTwoActions(m_pActions[1]->reverse(), m_pActions[0]->reverse());
}

} // namespace kestrel
