#pragma once

#include "app/AppDelegate.h"
#include "platform/AppController.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrel {
class KSDirectorView;
}
class DesktopNotifier;
class NodeOverlayHost;

// The game under its application controller, with the desktop's services:
// in a window the platform views are drawn and web pages open in the
// browser; reminders go to the desktop where a notification service runs.
// Headless runs record views and open nothing.
class GameShell {
public:
    GameShell(kestrel::KSDirectorView* view, bool windowed, std::vector<std::string> urls);
    ~GameShell();

    // Launch, the first activation, then the addresses given on the command
    // line; false when the game's start-up failed (failure() says why).
    bool run();
    std::string failure() const;
    // Before the director ends, also when the window closes: the platform
    // stand-ins shut down, then the drawn views go, then the network ends.
    // Runs once.
    void finish();
    AppController& controller() { return *m_controller; }
    AppDelegate& app() { return *m_app; }

private:
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<NodeOverlayHost> m_overlay;
    std::unique_ptr<AppController> m_controller;
    std::vector<std::string> m_urls;
    bool m_windowed;
    bool m_finished = false;
};
