#include "platform/MenuServices.h"

#include "platform/KSLog.h"

namespace {

MenuServices* g_installed = nullptr;

void record(std::vector<std::string>& calls, const std::string& call)
{
    kestrel::KSLog("menu service: %s", call.c_str());
    calls.push_back(call);
}

} // namespace

MenuServices* MenuServices::shared()
{
    // Lives as long as the program, so it is reached again whenever the installed pointer is reset
    // to null.
    static LocalMenuServices standIn;
    return g_installed ? g_installed : &standIn;
}

void MenuServices::setShared(MenuServices* services)
{
    g_installed = services;
}

void LocalMenuServices::logEvent(int type, int value)
{
    record(calls, "event " + std::to_string(type) + " " + std::to_string(value));
}

void LocalMenuServices::displayLeaderboard()
{
    record(calls, "leaderboard");
}

void LocalMenuServices::displayAchievements()
{
    record(calls, "achievements");
}

void LocalMenuServices::loadDocument(bool showProgress)
{
    record(calls, showProgress ? "sync shown" : "sync");
}

std::string LocalMenuServices::bundleVersion()
{
    return "1.0";
}

void LocalMenuServices::loginWeibo()
{
    record(calls, "login");
}
