#pragma once

#include "weibo/WeiboLoginObserver.h"

#include <functional>

namespace kestrel {
class KSNode;
}
class ScreenExitWatch;

// A screen waiting for a microblog login: keeps the screen alive (retained)
// until the login finishes or another screen takes its place, so a login that
// finishes after the screen was left never reaches a freed node. The action
// runs with the screen only while it is still on stage, else with null.
// When the screen leaves the stage first, the observer lets it go and tells
// its owner (onScreenLeft), which clears the slot it registered.
class ScreenLoginObserver : public WeiboLoginObserver {
public:
    using Action = std::function<void(kestrel::KSNode* screen)>;

    ScreenLoginObserver() = default;
    ~ScreenLoginObserver() override;
    ScreenLoginObserver(const ScreenLoginObserver&) = delete;
    ScreenLoginObserver& operator=(const ScreenLoginObserver&) = delete;

    // Replaces the screen waiting (released) by this one (retained).
    void watch(kestrel::KSNode* screen, Action action);
    void forget();
    void setOnScreenLeft(std::function<void()> onLeft) { m_onScreenLeft = std::move(onLeft); }
    kestrel::KSNode* screen() const { return m_screen; }

    void onWeiboLoginFinished() override;

private:
    void screenLeft();
    // Takes the exit watch off the screen without its action.
    void removeWatch();

    kestrel::KSNode* m_screen = nullptr;
    ScreenExitWatch* m_watch = nullptr;
    Action m_action;
    std::function<void()> m_onScreenLeft;
};
