/*
 * Implements an action that flips its target's visibility a fixed number of times. It makes one
 * flip per whole period of accumulated time and logs the count when stopped.
 */
#include "DemoBlinkAction.h"

#include "nodes/KSNode.h"
#include "platform/KSLog.h"

using namespace kestrel;

DemoBlinkAction* DemoBlinkAction::create(float period, uint32_t blinks)
{
    DemoBlinkAction* action = new DemoBlinkAction(period, blinks);
    action->autorelease();
    return action;
}

DemoBlinkAction::DemoBlinkAction(float period, uint32_t blinks) : m_period(period), m_blinks(blinks)
{
    // Every instance carries kTag, which is how the scene finds it with getActionByTag.
    setTag(kTag);
}

void DemoBlinkAction::startWithTarget(KSNode* target)
{
    KSAction::startWithTarget(target);
    // Reset here so a restarted action counts its blinks from zero again.
    m_done = 0;
    m_elapsed = 0.0f;
}

void DemoBlinkAction::step(float dt)
{
    m_elapsed += dt;
    // Leftover time carries over, and one large dt can cause several flips up to m_blinks.
    // Example: period 0.25 and dt 0.6 give two flips and keep 0.1.
    while (m_elapsed >= m_period && m_done < m_blinks) {
        m_elapsed -= m_period;
        ++m_done;
        m_pTarget->setVisible(!m_pTarget->isVisible());
    }
}

bool DemoBlinkAction::isDone()
{
    return m_done >= m_blinks;
}

void DemoBlinkAction::stop()
{
    KSLog("action: %u blinks done, node %s", m_done, m_pTarget->isVisible() ? "visible" : "hidden");
    KSAction::stop();
}
