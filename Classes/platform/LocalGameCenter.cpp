#include "platform/LocalGameCenter.h"

#include "platform/KSLog.h"
#include "platform/PlatformStateFile.h"
#include "support/KSSettings.h"

#include <json/json.h>

LocalGameCenter::LocalGameCenter()
{
    readState();
}

void LocalGameCenter::readState()
{
    Json::Value state;
    if (!PlatformStateFile::read(PlatformStateFile::pathFor(kStateFile), state) || !state.isObject())
        return;
    if (state["iCloudOn"].isBool())
        m_iCloudOn = state["iCloudOn"].asBool();
    if (state["gameCenterOn"].isBool())
        m_gameCenterOn = state["gameCenterOn"].asBool();
}

void LocalGameCenter::writeState() const
{
    Json::Value state(Json::objectValue);
    state["iCloudOn"] = m_iCloudOn;
    state["gameCenterOn"] = m_gameCenterOn;
    state["authenticated"] = m_authenticated;
    state["playerId"] = m_playerId;
    PlatformStateFile::write(PlatformStateFile::pathFor(kStateFile), state);
}

void LocalGameCenter::setICloudOn(bool on)
{
    m_iCloudOn = on;
    writeState();
}

void LocalGameCenter::startGameCenter(bool on)
{
    m_gameCenterOn = on;
    kestrel::KSSettings* settings = kestrel::KSSettings::shared();
    if (on && settings->getBool("gameCenter.available", true) && !m_authenticated) {
        kestrel::KSLog("Authenticating local user...");
        if (settings->getBool("gameCenter.signIn", true)) {
            m_authenticated = true;
            m_playerId = settings->getString("gameCenter.playerId", "G:local");
        } else {
            kestrel::KSLog("local player sign-in refused");
        }
    }
    writeState();
}
