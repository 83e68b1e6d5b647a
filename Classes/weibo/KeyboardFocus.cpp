/*
 * Registers the receiver with the shared input dispatcher and attaches it; release undoes both
 * only when attaching succeeded.
 */
#include "weibo/KeyboardFocus.h"

#include "core/KSIMEDispatcher.h"

void KeyboardFocus::take()
{
    kestrel::KSIMEDispatcher* ime = kestrel::KSIMEDispatcher::sharedDispatcher();
    ime->addDelegate(m_receiver);
    m_held = ime->attachDelegateWithIME(m_receiver);
}

void KeyboardFocus::release()
{
    if (!m_held)
        return;
    kestrel::KSIMEDispatcher* ime = kestrel::KSIMEDispatcher::sharedDispatcher();
    ime->detachDelegateWithIME(m_receiver);
    ime->removeDelegate(m_receiver);
    m_held = false;
}
