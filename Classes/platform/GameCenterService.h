#pragma once

#include <cstdint>
#include <string>

// The platform side of the leaderboard/achievement service and the cloud
// copy of the save: the switches the game sets, the sign-in they start, the
// reports and the service's own screens. Reports, loads and screens do
// nothing unless the service is available and switched on.
class GameCenterService {
public:
    virtual ~GameCenterService() = default;

    // The installed service (the local stand-in unless replaced).
    static GameCenterService* shared();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(GameCenterService* service);
    // Drops the stand-in with its cloud sync (tests, process end).
    static void purge();

    // Allows or forbids syncing the save with the cloud copy.
    virtual void setICloudOn(bool on) = 0;
    // Switches the service on (signing the local player in when available)
    // or off.
    virtual void startGameCenter(bool on) = 0;

    virtual bool isICloudOn() const = 0;
    virtual bool isGameCenterOn() const = 0;
    virtual bool isAuthenticated() const = 0;

    // An achievement's percentage.
    virtual void reportAchievement(const std::string& /*identifier*/, double /*percent*/) {}
    // Adds kills to the running leaderboard total (also while off).
    virtual void addGetScore(uint64_t /*kills*/) {}
    // Sends the running total to the leaderboard.
    virtual void reportGetAllScore() {}
    virtual void displayLeaderboard() {}
    virtual void displayAchievements() {}
    // Syncs the save with the cloud copy.
    virtual void loadDocument(bool /*showProgress*/) {}
};
