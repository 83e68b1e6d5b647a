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
// Once the login has finished, or the screen left the stage first, the
// observer lets the screen go and tells its owner (onDone), which clears the
// slot it registered.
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
    void setOnDone(std::function<void()> onDone) { m_onDone = std::move(onDone); }
    kestrel::KSNode* screen() const { return m_screen; }

    void onWeiboLoginFinished() override;

private:
    void screenLeft();
    // Takes the exit watch off the screen without its action.
    void removeWatch();

    kestrel::KSNode* m_screen = nullptr;
    ScreenExitWatch* m_watch = nullptr;
    Action m_action;
    std::function<void()> m_onDone;
};
