#pragma once

#include "platform/GameCenterService.h"

#include <string>

// The stand-in service: availability and the sign-in outcome come from the
// settings ("gameCenter.available", default true; "gameCenter.signIn",
// default true; "gameCenter.playerId"); the switches and the signed-in
// player are kept in "platform/gamecenter.json" of the writable folder.
class LocalGameCenter : public GameCenterService {
public:
    static constexpr const char* kStateFile = "gamecenter.json";

    LocalGameCenter();

    void setICloudOn(bool on) override;
    void startGameCenter(bool on) override;
    bool isICloudOn() const override { return m_iCloudOn; }
    bool isGameCenterOn() const override { return m_gameCenterOn; }
    bool isAuthenticated() const override { return m_authenticated; }
    const std::string& playerId() const { return m_playerId; }

private:
    void readState();
    void writeState() const;

    bool m_iCloudOn = true;
    bool m_gameCenterOn = true;
    bool m_authenticated = false;
    std::string m_playerId;
};
