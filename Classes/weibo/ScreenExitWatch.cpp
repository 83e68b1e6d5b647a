/*
 * Makes autoreleased exit watches and runs the action once the base exit is done.
 */
#include "weibo/ScreenExitWatch.h"

ScreenExitWatch* ScreenExitWatch::create(std::function<void()> onLeft)
{
    auto* watch = new ScreenExitWatch();
    if (!watch->init()) {
        delete watch;
        return nullptr;
    }
    watch->m_onLeft = std::move(onLeft);
    watch->autorelease();
    return watch;
}

void ScreenExitWatch::onExit()
{
    // Moved out first, so a second exit finds no action to run.
    std::function<void()> action = std::move(m_onLeft);
    m_onLeft = nullptr;
    KSNode::onExit();
    if (action)
        action();
}
