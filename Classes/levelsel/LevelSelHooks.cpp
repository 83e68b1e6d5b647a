/*
 * Keeps one process-wide pointer to the installed hooks and falls back to a static logging
 * instance when none is installed. The default methods either log the request with its value
 * through KSLog or give a neutral answer: login state 1, an empty user id, no friend avatar hit,
 * and silent analytics and star ticks. Only the rating page address does real work: it reads a
 * setting and falls back to the content server.
 */
#include "levelsel/LevelSelHooks.h"

#include "menu/MenuKit.h"

#include "platform/KSLog.h"
#include "support/KSSettings.h"

namespace {

LevelSelHooks g_logging;
LevelSelHooks* g_installed = nullptr;

// The running game installs hooks for every request; these answer in
// programs that do not (tools, tests of one screen).
void notBuilt(const char* what, int value = 0)
{
    kestrel::KSLog("level selection: %s not available (%d)", what, value);
}

} // namespace

LevelSelHooks* LevelSelHooks::shared()
{
    // Checked on every call, so a later setShared takes effect at once.
    return g_installed ? g_installed : &g_logging;
}

void LevelSelHooks::setShared(LevelSelHooks* hooks)
{
    // The pointer is not owned; passing null makes shared() return the logging hooks again.
    g_installed = hooks;
}

void LevelSelHooks::openShop(LevelSel*, int tab) { notBuilt("shop dialog", tab); }
void LevelSelHooks::openLifeLess(LevelSel*) { notBuilt("out-of-lives notice"); }
void LevelSelHooks::openLifeRequest(LevelSel*, int tab) { notBuilt("life-star dialog", tab); }
void LevelSelHooks::lifeStarsTicked(LevelSel*, int, bool) {}
void LevelSelHooks::openFriendRanking(LevelSel*, int mode) { notBuilt("friends ranking", mode); }
void LevelSelHooks::openRoulette(LevelSel*) { notBuilt("lucky wheel"); }
void LevelSelHooks::openLoginDialog(LevelSel*) { notBuilt("login dialog"); }
void LevelSelHooks::showGetStones(LevelSel*, int kind) { notBuilt("gems notice", kind); }
void LevelSelHooks::logEvent(int, int, int) {}
// Any non-zero value counts as not logged in, so panels take their logged-out path.
int LevelSelHooks::loginState() { return 1; }
std::string LevelSelHooks::userId() { return std::string(); }
void LevelSelHooks::attachMap(kestrel::KSLayer*) {}
void LevelSelHooks::detachMap() {}
bool LevelSelHooks::isTouchOnFriendAvatar(float, float, int) { return false; }
void LevelSelHooks::share(int kind) { notBuilt("sharing", kind); }
std::string LevelSelHooks::ratePageAddress()
{
    const std::string address = kestrel::KSSettings::shared()->getString(kRatePageSetting);
    // An empty "ratePage" setting falls back to MenuKit::contentUrl with "/rate.html".
    return address.empty() ? MenuKit::contentUrl(kRatePagePath) : address;
}
