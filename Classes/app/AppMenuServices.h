#pragma once

#include "platform/MenuServices.h"

// The menu screens' services as the running game answers them: analytics
// through the platform's event log, the version and the microblog login
// through the bridges. The rest keeps the stand-in's logging answers.
class AppMenuServices : public LocalMenuServices {
public:
    void logEvent(int type, int value) override;
    std::string bundleVersion() override;
    void loginWeibo() override;
    void displayLeaderboard() override;
    void displayAchievements() override;
    void loadDocument(bool showProgress) override;
};
