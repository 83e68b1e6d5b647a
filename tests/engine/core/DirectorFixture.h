#pragma once

#include "base/KSPoolManager.h"
#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"
#include "core/KSManualClock.h"
#include "core/KSTime.h"

#include <gtest/gtest.h>

// A fresh director on a headless view and a hand-stepped clock; purged after
// each test so no state leaks into the next.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrel::KSTime::setClock(&m_clock);
        m_director = kestrel::KSDirector::sharedDirector();
        m_view = new kestrel::KSHeadlessView();
        m_director->setOpenGLView(m_view);
    }

    void TearDown() override
    {
        purge();
        kestrel::KSDirector::setFrameDriver(nullptr);
        kestrel::KSTime::setClock(nullptr);
    }

    // Advances the clock by dt and runs one main-loop pass.
    void frame(double dt = 1.0 / 60)
    {
        m_clock.advance(dt);
        m_director->mainLoop();
    }

    // Gives up the references the current pool holds, as the end of a frame does.
    static void drainPool() { kestrel::KSPoolManager::sharedPoolManager()->pop(); }

    void purge()
    {
        if (!m_director)
            return;
        m_director->end();
        m_director->mainLoop();
        m_director = nullptr;
        m_view = nullptr;
    }

    kestrel::KSManualClock m_clock;
    kestrel::KSDirector* m_director = nullptr;
    kestrel::KSHeadlessView* m_view = nullptr;  // owned by the director
};
