/*
 * Keeps the player's switches, sign-in, leaderboard score and achievement percentages in a JSON
 * state file that is read at construction and rewritten after each change. Sign-in runs as one
 * queued task. When it succeeds it triggers a cloud document load and, once per sign-in, raises
 * the running kill total to resume from the stored score. addGetScore grows that total, and
 * reportGetAllScore sends it minus the offset, keeping only a better score. The overlays show the
 * stored score and the count of completed achievements.
 */
#include "platform/LocalGameCenter.h"

#include "platform/GameCenterAchievements.h"
#include "platform/KSLog.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformStateFile.h"
#include "support/KSSettings.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>

using kestrel::KSLog;

namespace {
kestrel::KSSettings* settings()
{
    return kestrel::KSSettings::shared();
}
} // namespace

LocalGameCenter::LocalGameCenter()
{
    readState();
}

LocalGameCenter::~LocalGameCenter()
{
    if (m_authTask)
        PlatformQueue::shared()->cancel(m_authTask);
    if (m_view)
        OverlayHost::shared()->dismiss(m_view);
}

void LocalGameCenter::readState()
{
    Json::Value state;
    // A missing, unreadable or non-object file leaves every default in place. Each key below is
    // taken only when it has the expected type.
    if (!PlatformStateFile::read(PlatformStateFile::pathFor(kStateFile), state) || !state.isObject())
        return;
    if (state["iCloudOn"].isBool())
        m_cloud.setOn(state["iCloudOn"].asBool());
    if (state["gameCenterOn"].isBool())
        m_gameCenterOn = state["gameCenterOn"].asBool();
    const Json::Value& score = state["leaderboard"][GameCenterAchievements::kLeaderboard];
    // Negative or non-integer scores are ignored, and larger ones are clamped to kScoreCap.
    if (score.isInt64() && score.asInt64() >= 0) {
        m_hasScore = true;
        m_score = std::min<int64_t>(score.asInt64(), kScoreCap);
    }
    const Json::Value& achievements = state["achievements"];
    if (achievements.isObject())
        for (const std::string& id : achievements.getMemberNames())
            if (achievements[id].isDouble() || achievements[id].isIntegral())
                m_achievements[id] = achievements[id].asDouble();
}

void LocalGameCenter::writeState() const
{
    Json::Value state(Json::objectValue);
    state["iCloudOn"] = m_cloud.isOn();
    state["gameCenterOn"] = m_gameCenterOn;
    state["authenticated"] = m_authenticated;
    state["playerId"] = m_playerId;
    if (m_hasScore)
        state["leaderboard"][GameCenterAchievements::kLeaderboard] = Json::Int64(m_score);
    Json::Value achievements(Json::objectValue);
    for (const auto& entry : m_achievements)
        achievements[entry.first] = entry.second;
    state["achievements"] = achievements;
    PlatformStateFile::write(PlatformStateFile::pathFor(kStateFile), state);
}

void LocalGameCenter::setICloudOn(bool on)
{
    m_cloud.setOn(on);
    writeState();
}

void LocalGameCenter::startGameCenter(bool on)
{
    m_gameCenterOn = on;
    // Availability is read again on every call, so a changed setting applies at the next start.
    m_available = settings()->getBool("gameCenter.available", true);
    writeState();
    if (usable())
        authenticateLocalUser();
}

void LocalGameCenter::authenticateLocalUser()
{
    KSLog("Authenticating local user...");
    if (m_authenticated) {
        KSLog("Already authenticated!");
        return;
    }
    // A sign-in already queued is not queued twice.
    if (m_authTask)
        return;
    m_authTask = PlatformQueue::shared()->post(0.0, [this] {
        // Cleared first, so the destructor never cancels a task that has already run.
        m_authTask = 0;
        if (!settings()->getBool("gameCenter.signIn", true)) {
            // A refused sign-in leaves the player signed out, and a later startGameCenter may try
            // again.
            KSLog("local player sign-in refused");
            return;
        }
        m_authenticated = true;
        m_playerId = settings()->getString("gameCenter.playerId", "G:local");
        writeState();
        m_cloud.loadDocument(false);
        authenticationChanged();
    });
}

void LocalGameCenter::authenticationChanged()
{
    // m_userAuthenticated makes this edge-triggered, so the score is picked up once for each
    // change to signed in.
    if (m_authenticated && !m_userAuthenticated) {
        KSLog("Authentication changed: player authenticated.");
        m_userAuthenticated = true;
        currentLeaderboardScore();
    } else if (!m_authenticated && m_userAuthenticated) {
        KSLog("Authentication changed: player not authenticated");
        m_userAuthenticated = false;
    }
}

void LocalGameCenter::currentLeaderboardScore()
{
    if (!usable() || !m_authenticated || !m_hasScore)
        return;
    // Example: a stored score of 100 raises a total below 108 to 108, so counting resumes from the
    // best score sent.
    if (m_score + kScoreOffset > m_total)
        m_total = m_score + kScoreOffset;
}

void LocalGameCenter::addGetScore(uint64_t kills)
{
    // m_total never exceeds kScoreCap, so room is never negative. Adding kills that reach the room
    // saturates at the cap instead of overflowing.
    const uint64_t room = static_cast<uint64_t>(kScoreCap - m_total);
    m_total = kills >= room ? kScoreCap : m_total + static_cast<int64_t>(kills);
    KSLog("leaderboard total %lld", static_cast<long long>(m_total));
}

void LocalGameCenter::reportGetAllScore()
{
    if (!usable())
        return;
    // Example: a total of 108 sends 100. The initial total of 8 sends 0, and a total near the cap
    // sends the cap itself.
    int64_t score = m_total < kScoreCap - kScoreOffset ? m_total - kScoreOffset : kScoreCap;
    score = std::max<int64_t>(score, 0);
    if (!m_authenticated || settings()->getBool("gameCenter.submitFails", false)) {
        KSLog("send score fault!");
        return;
    }
    // The service keeps the best score.
    if (!m_hasScore || score > m_score) {
        m_hasScore = true;
        m_score = score;
        writeState();
    }
    KSLog("send score successful!");
}

void LocalGameCenter::reportAchievement(const std::string& identifier, double percent)
{
    if (!usable())
        return;
    if (!m_authenticated) {
        KSLog("achievement %s not reported: no player", identifier.c_str());
        return;
    }
    auto found = m_achievements.find(identifier);
    // Only a higher percentage is stored and written. Lower reports are still logged.
    if (found == m_achievements.end() || percent > found->second) {
        m_achievements[identifier] = percent;
        writeState();
    }
    KSLog("achievement %s reported at %.2f", identifier.c_str(), percent);
}

double LocalGameCenter::achievement(const std::string& identifier) const
{
    auto found = m_achievements.find(identifier);
    return found == m_achievements.end() ? -1.0 : found->second;
}

void LocalGameCenter::displayLeaderboard()
{
    // Only one overlay at a time. The button handler clears m_view, and the destructor dismisses
    // an overlay still shown.
    if (!usable() || m_view)
        return;
    OverlayView view;
    view.kind = "gamecenter";
    view.title = "排行榜";
    view.message = "击杀怪物: " + (m_hasScore ? std::to_string(m_score) : std::string("-"));
    view.buttons = {"完成"};
    view.backButton = 0;
    view.onButton = [this](int) { m_view = 0; };
    m_view = OverlayHost::shared()->show(view);
}

void LocalGameCenter::displayAchievements()
{
    if (!usable() || m_view)
        return;
    OverlayView view;
    view.kind = "gamecenter";
    view.title = "成就";
    int done = 0;
    for (const auto& entry : m_achievements)
        done += entry.second >= 100.0;
    char line[64];
    std::snprintf(line, sizeof line, "已完成 %d / 51", done);
    view.message = line;
    view.buttons = {"完成"};
    view.backButton = 0;
    view.onButton = [this](int) { m_view = 0; };
    m_view = OverlayHost::shared()->show(view);
}
