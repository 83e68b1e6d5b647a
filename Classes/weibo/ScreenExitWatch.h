#pragma once

#include "nodes/KSNode.h"

#include <functional>

// An empty child put on a screen to learn when the screen leaves the stage:
// its own exit comes with the screen's. Calls the action once; dropping the
// action first (before removing the watch) keeps it silent.
class ScreenExitWatch : public kestrel::KSNode {
public:
    static ScreenExitWatch* create(std::function<void()> onLeft);

    void dropAction() { m_onLeft = nullptr; }
    void onExit() override;

private:
    std::function<void()> m_onLeft;
};
