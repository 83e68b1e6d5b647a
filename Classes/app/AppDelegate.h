#pragma once

#include "platform/KSApplication.h"

#include <memory>
#include <string>

namespace kestrel {
class KSDirectorView;
}
class AppBattleServices;
class AppLevelSelHooks;
class AppMenuServices;

// The game's application object: the start-up order of the game and what
// happens on every return to the foreground.
class AppDelegate : public kestrel::KSApplication {
public:
    // Seconds away on the store's rating page that earn the reward.
    static constexpr double kRatingAwaySeconds = 12.0;
    static constexpr int kRatingReward = 200;

    // Draws on the view given (owned by the director once installed), or on
    // the shared GL view when null.
    explicit AppDelegate(kestrel::KSDirectorView* view = nullptr);
    // Process end: endNetwork if not done yet, then the share's login, the
    // screen-size adapter and the data model go too, in that order.
    ~AppDelegate() override;

    // Before the director ends (the shell's finish): the screens' services
    // go, so that no scene leaving at the director's end asks for the
    // microblog centre again, then the centre with its client's worker, then
    // the HTTP client with its transfers. No network answer comes later.
    void endNetwork();

    bool applicationDidFinishLaunching() override;
    // The shell stops and starts the animation itself.
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationDidBecomeActive() override;

    // A level whose battle opens at once through the hub (0: the launch
    // picture and the main menu).
    int startLevel = 0;
    // Why the last start-up failed, for the player; "" after a good one.
    const std::string& startupError() const { return m_startupError; }

private:
    bool failLaunch(const std::string& cause);
    void settleRating();

    kestrel::KSDirectorView* m_view;
    // The services the screens reach, installed for the application's life.
    std::unique_ptr<AppLevelSelHooks> m_levelSelHooks;
    std::unique_ptr<AppBattleServices> m_battleServices;
    std::unique_ptr<AppMenuServices> m_menuServices;
    std::string m_startupError;
};
