/*
 * Paces the director's frames against display refreshes. Once the link is installed, refresh()
 * counts refreshes and runs one frame every m_interval refreshes. That frame calls the frame
 * callback when one is set, and the director's main loop otherwise. One shared caller lives from
 * its first request until destroy().
 */
#include "platform/KSDirectorCaller.h"

#include "core/KSDirector.h"

#include <cmath>

namespace kestrel {

namespace {
KSDirectorCaller* s_sharedCaller = nullptr;
// Four seconds per frame is far slower than any interval the engine asks for.
constexpr int kMaxInterval = 4 * KSDirectorCaller::kRefreshRate;
}

KSDirectorCaller* KSDirectorCaller::sharedDirectorCaller()
{
    if (!s_sharedCaller)
        s_sharedCaller = new KSDirectorCaller();
    return s_sharedCaller;
}

void KSDirectorCaller::destroy()
{
    delete s_sharedCaller;
    s_sharedCaller = nullptr;
}

bool KSDirectorCaller::exists()
{
    return s_sharedCaller != nullptr;
}

int KSDirectorCaller::intervalForSeconds(double seconds)
{
    // Truncates to whole refreshes, clamped to 1..kMaxInterval; for example, 2.7 refreshes gives
    // 2. NaN, negative values and even positive infinity give 1, because they fail the finite
    // test.
    const double refreshes = seconds * kRefreshRate;
    if (!std::isfinite(refreshes) || refreshes < 1.0)
        return 1;
    if (refreshes > kMaxInterval)
        return kMaxInterval;
    return static_cast<int>(refreshes);
}

void KSDirectorCaller::startMainLoop()
{
    installDisplayLink();
}

void KSDirectorCaller::setAnimationInterval(double seconds)
{
    m_interval = intervalForSeconds(seconds);
    installDisplayLink();
}

void KSDirectorCaller::setInterval(int interval)
{
    // Clamps to the same range but leaves the refresh count alone, so the new interval takes
    // effect from the current count.
    m_interval = interval < 1 ? 1 : (interval > kMaxInterval ? kMaxInterval : interval);
}

void KSDirectorCaller::installDisplayLink()
{
    // The old link goes first, so at most one link ever ticks.
    m_linkInstalled = true;
    // Resetting the count makes the first frame come a full interval after install.
    m_refreshesSinceTick = 0;
}

void KSDirectorCaller::refresh()
{
    if (!m_linkInstalled)
        return;
    // Pre-increment: with an interval of 2, the first refresh reaches 1 and waits, and the second
    // reaches 2 and runs a frame.
    if (++m_refreshesSinceTick < m_interval)
        return;
    m_refreshesSinceTick = 0;
    doCaller();
}

void KSDirectorCaller::doCaller()
{
    if (m_frameCallback)
        m_frameCallback();
    else
        KSDirector::sharedDirector()->mainLoop();
}

} // namespace kestrel
