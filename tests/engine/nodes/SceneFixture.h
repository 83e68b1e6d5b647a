#pragma once

#include "base/KSPoolManager.h"
#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"
#include "core/KSManualClock.h"
#include "core/KSTime.h"
#include "math/mxGLMatrix.h"
#include "nodes/KSNode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A fresh director on a headless view and a hand-stepped clock, purged after
// each test; the matrix stacks start empty.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrel::mxGLFreeAll();
        kestrel::KSTime::setClock(&m_clock);
        m_director = kestrel::KSDirector::sharedDirector();
        m_director->setOpenGLView(new kestrel::KSHeadlessView());
    }

    void TearDown() override
    {
        m_director->end();
        m_director->mainLoop();
        kestrel::KSTime::setClock(nullptr);
        kestrel::mxGLFreeAll();
    }

    // Advances the clock by dt and runs one main-loop pass.
    void frame(double dt = 1.0 / 60)
    {
        m_clock.advance(dt);
        m_director->mainLoop();
    }

    kestrel::KSManualClock m_clock;
    kestrel::KSDirector* m_director = nullptr;
};

// A node that writes "<event> <name>" into a shared log for every life-cycle
// call and draw, and can run a hook from inside its exit.
class RecordingNode : public kestrel::KSNode {
public:
    static RecordingNode* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* node = new RecordingNode();
        node->m_name = name;
        node->m_log = log;
        node->autorelease();
        return node;
    }

    void onEnter() override
    {
        record("enter");
        KSNode::onEnter();
        record("entered");
    }
    void onEnterTransitionDidFinish() override
    {
        record("finish");
        KSNode::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("exitStart");
        KSNode::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit");
        if (m_onExit)
            m_onExit();
        KSNode::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        KSNode::cleanup();
    }
    void draw() override
    {
        record("draw");
        kestrel::mxGLGetMatrix(kestrel::MX_GL_MODELVIEW, &m_drawMatrix);
    }

    std::function<void()> m_onExit;
    kestrel::mxMat4 m_drawMatrix{};

private:
    void record(const char* event)
    {
        if (m_log)
            m_log->push_back(std::string(event) + " " + m_name);
    }

    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};
