#include "weibo/ScreenLoginObserver.h"

#include "weibo/ScreenExitWatch.h"

#include "nodes/KSNode.h"

using kestrel::KSNode;

ScreenLoginObserver::~ScreenLoginObserver()
{
    forget();
}

void ScreenLoginObserver::watch(KSNode* screen, Action action)
{
    if (screen)
        screen->retain();
    forget();
    m_screen = screen;
    m_action = std::move(action);
    if (screen) {
        m_watch = ScreenExitWatch::create([this] { screenLeft(); });
        m_watch->retain();
        screen->addChild(m_watch);
    }
}

void ScreenLoginObserver::removeWatch()
{
    ScreenExitWatch* watch = m_watch;
    m_watch = nullptr;
    if (!watch)
        return;
    watch->dropAction();
    watch->removeFromParentAndCleanup(true);
    watch->release();
}

void ScreenLoginObserver::forget()
{
    removeWatch();
    KSNode* screen = m_screen;
    m_screen = nullptr;
    m_action = nullptr;
    if (screen)
        screen->release();
}

void ScreenLoginObserver::screenLeft()
{
    // The screen is in the middle of its own exit, walking its children: the
    // watch stays among them, and the screen's last hold goes only after.
    if (m_watch) {
        m_watch->release();
        m_watch = nullptr;
    }
    if (m_screen) {
        m_screen->retain();
        m_screen->autorelease();
    }
    forget();
    if (m_onDone)
        m_onDone();
}

void ScreenLoginObserver::onWeiboLoginFinished()
{
    removeWatch();
    KSNode* screen = m_screen;
    Action action = std::move(m_action);
    m_screen = nullptr;
    if (action)
        action(screen && screen->isRunning() ? screen : nullptr);
    if (screen)
        screen->release();
    // Unless the action set up a new wait.
    if (!m_screen && m_onDone)
        m_onDone();
}
