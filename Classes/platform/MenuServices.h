#pragma once

#include <string>
#include <vector>

// What the menu screens ask of platform services outside the game:
// analytics events, the leaderboard and achievement views, a sync with the
// cloud copy of the save, the application's version and the microblog
// login. Main thread only.
class MenuServices {
public:
    // Analytics event types.
    enum EventType { kEventSettings = 3, kEventHelp = 4 };

    virtual ~MenuServices() = default;

    // The installed services (a logging stand-in unless replaced).
    static MenuServices* shared();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(MenuServices* services);

    virtual void logEvent(int type, int value) = 0;
    virtual void displayLeaderboard() = 0;
    virtual void displayAchievements() = 0;
    // Merges the cloud copy into the save when the service has one.
    virtual void loadDocument(bool showProgress) = 0;
    virtual std::string bundleVersion() = 0;
    // Starts the microblog login; the account reports the result later.
    virtual void loginWeibo() = 0;
};

// The stand-in: every call is logged and kept.
class LocalMenuServices : public MenuServices {
public:
    void logEvent(int type, int value) override;
    void displayLeaderboard() override;
    void displayAchievements() override;
    void loadDocument(bool showProgress) override;
    std::string bundleVersion() override;
    void loginWeibo() override;

    // "event 3 6", "leaderboard", ...
    std::vector<std::string> calls;
};
