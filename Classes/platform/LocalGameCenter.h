#pragma once

#include "platform/CloudSaveSync.h"
#include "platform/GameCenterService.h"

#include <cstdint>
#include <map>
#include <string>

// The stand-in service: availability, the sign-in outcome and score
// submission come from the settings ("gameCenter.available", default true;
// "gameCenter.signIn", default true; "gameCenter.playerId";
// "gameCenter.submitFails"). The switches, the best achievement percentages
// and the leaderboard's stored score are kept in "platform/gamecenter.json"
// of the writable folder. Sign-in answers on the platform queue and starts
// a silent cloud sync.
class LocalGameCenter : public GameCenterService {
public:
    static constexpr const char* kStateFile = "gamecenter.json";
    static constexpr int64_t kScoreCap = 999999999999999999LL; // 10^18 - 1
    // The running total is kept this far above the value sent.
    static constexpr int64_t kScoreOffset = 8;

    LocalGameCenter();
    ~LocalGameCenter() override;

    void setICloudOn(bool on) override;
    void startGameCenter(bool on) override;
    bool isICloudOn() const override { return m_cloud.isOn(); }
    bool isGameCenterOn() const override { return m_gameCenterOn; }
    bool isAuthenticated() const override { return m_authenticated; }
    const std::string& playerId() const { return m_playerId; }

    void reportAchievement(const std::string& identifier, double percent) override;
    void addGetScore(uint64_t kills) override;
    void reportGetAllScore() override;
    void displayLeaderboard() override;
    void displayAchievements() override;
    void loadDocument(bool showProgress) override { m_cloud.loadDocument(showProgress); }

    int64_t runningTotal() const { return m_total; }
    // The best percentage reported (-1 when never), the stored score (-1
    // when none).
    double achievement(const std::string& identifier) const;
    int64_t storedScore() const { return m_hasScore ? m_score : -1; }
    CloudSaveSync& cloud() { return m_cloud; }

private:
    bool usable() const { return m_available && m_gameCenterOn; }
    void authenticateLocalUser();
    void authenticationChanged();
    void currentLeaderboardScore();
    void readState();
    void writeState() const;

    bool m_gameCenterOn = true;
    bool m_available = false;
    bool m_authenticated = false;
    bool m_userAuthenticated = false;
    std::string m_playerId;
    int64_t m_total = kScoreOffset;
    bool m_hasScore = false;
    int64_t m_score = 0;
    std::map<std::string, double> m_achievements;
    uint64_t m_authTask = 0;
    int m_view = 0;
    CloudSaveSync m_cloud;
};
