#pragma once

// The platform side of the leaderboard/achievement service and the cloud
// copy of the save: the switches the game sets and the sign-in they start.
class GameCenterService {
public:
    virtual ~GameCenterService() = default;

    // The installed service (the local stand-in unless replaced).
    static GameCenterService* shared();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(GameCenterService* service);

    // Allows or forbids syncing the save with the cloud copy.
    virtual void setICloudOn(bool on) = 0;
    // Switches the service on (signing the local player in when available)
    // or off.
    virtual void startGameCenter(bool on) = 0;

    virtual bool isICloudOn() const = 0;
    virtual bool isGameCenterOn() const = 0;
    virtual bool isAuthenticated() const = 0;
};
