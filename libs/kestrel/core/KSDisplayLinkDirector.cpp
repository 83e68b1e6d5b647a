/*
 * Drives the director from the platform's frame ticks. Each mainLoop pass does one of three
 * things: purges the director if end was requested, does nothing while the animation is stopped,
 * or draws a frame and pops the autorelease pool. startAnimation restarts the delta clock and
 * passes the interval to the frame driver.
 */
#include "core/KSDisplayLinkDirector.h"

#include "base/KSPoolManager.h"
#include "core/KSFrameDriver.h"

namespace kestrel {

KSDisplayLinkDirector::KSDisplayLinkDirector() = default;

void KSDisplayLinkDirector::mainLoop()
{
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();  // destroys this director
        return;
    }
    if (m_bInvalid)
        return;
    drawScene();
    KSPoolManager::sharedPoolManager()->pop();
}

void KSDisplayLinkDirector::startAnimation()
{
    KSTime::getTimeOfDay(&m_sLastUpdate);
    m_bInvalid = false;
    if (KSFrameDriver* driver = getFrameDriver())
        driver->setAnimationInterval(m_dAnimationInterval);
}

void KSDisplayLinkDirector::stopAnimation()
{
    m_bInvalid = true;
}

// Restarts only if running: a stopped director stays stopped and uses the new interval at its next
// startAnimation.
void KSDisplayLinkDirector::setAnimationInterval(double seconds)
{
    m_dAnimationInterval = seconds;
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

} // namespace kestrel
