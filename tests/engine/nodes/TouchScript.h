/*
 * Wraps one touch in a one-element set so a test can send began, moved, ended and cancelled phases
 * straight to the shared director's touch dispatcher. Each phase call rewrites the touch's id and
 * position, then calls the dispatcher method passed in as a member pointer.
 */
#pragma once

#include "base/KSSet.h"
#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"

// One finger driven through the director's touch dispatcher, placed in GL
// coordinates of a 640-point-high window (origin bottom left).
class TouchScript {
public:
    explicit TouchScript(int id = 0, float windowHeight = 640.0f) : m_id(id), m_windowHeight(windowHeight)
    {
        m_touch = new kestrel::KSTouch();
        m_set = new kestrel::KSSet();
        m_set->addObject(m_touch);
    }
    ~TouchScript()
    {
        m_set->release();
        m_touch->release();
    }
    // Copying is deleted because each instance releases its own touch and set in its destructor,
    // so a copy would release them a second time.
    TouchScript(const TouchScript&) = delete;
    TouchScript& operator=(const TouchScript&) = delete;

    void began(float x, float y) { send(x, y, &kestrel::KSTouchDispatcher::touchesBegan); }
    void moved(float x, float y) { send(x, y, &kestrel::KSTouchDispatcher::touchesMoved); }
    void ended(float x, float y) { send(x, y, &kestrel::KSTouchDispatcher::touchesEnded); }
    void cancelled(float x, float y) { send(x, y, &kestrel::KSTouchDispatcher::touchesCancelled); }
    // Ends at the point where it began, so no move phase is sent between the two.
    void tap(float x, float y)
    {
        began(x, y);
        ended(x, y);
    }

private:
    void send(float x, float y, void (kestrel::KSTouchDispatcher::*phase)(kestrel::KSSet*, kestrel::KSEvent*))
    {
        // Flips y against the window height: with the default 640, y 100 is stored as 540.
        m_touch->setTouchInfo(m_id, x, m_windowHeight - y);
        kestrel::KSTouchDispatcher* dispatcher = kestrel::KSDirector::sharedDirector()->getTouchDispatcher();
        (dispatcher->*phase)(m_set, nullptr);
    }

    int m_id;
    float m_windowHeight;
    kestrel::KSTouch* m_touch = nullptr;
    kestrel::KSSet* m_set = nullptr;
};
