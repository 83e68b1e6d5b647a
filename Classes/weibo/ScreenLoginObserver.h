#pragma once

#include "weibo/WeiboLoginObserver.h"

#include <functional>

namespace kestrel {
class KSNode;
}

// A screen waiting for a microblog login: keeps the screen alive (retained)
// until the login finishes or another screen takes its place, so a login that
// finishes after the screen was left never reaches a freed node. The action
// runs with the screen only while it is still on stage, else with null.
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
    kestrel::KSNode* screen() const { return m_screen; }

    void onWeiboLoginFinished() override;

private:
    kestrel::KSNode* m_screen = nullptr;
    Action m_action;
};
