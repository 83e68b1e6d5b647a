#include "weibo/ScreenLoginObserver.h"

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
}

void ScreenLoginObserver::forget()
{
    KSNode* screen = m_screen;
    m_screen = nullptr;
    m_action = nullptr;
    if (screen)
        screen->release();
}

void ScreenLoginObserver::onWeiboLoginFinished()
{
    KSNode* screen = m_screen;
    Action action = std::move(m_action);
    m_screen = nullptr;
    if (action)
        action(screen && screen->isRunning() ? screen : nullptr);
    if (screen)
        screen->release();
}
