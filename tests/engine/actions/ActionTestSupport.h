#pragma once

#include "../nodes/SceneFixture.h"

#include "actions/KSActionCopy.h"
#include "actions/KSActionInterval.h"
#include "base/KSZone.h"
#include "nodes/KSNode.h"

#include <string>
#include <vector>

// An interval action that logs its start, updates and stop.
class ProbeAction : public kestrel::KSActionInterval {
public:
    static ProbeAction* create(const std::string& name, float duration, std::vector<std::string>* log)
    {
        auto* probe = new ProbeAction();
        probe->initWithDuration(duration);
        probe->m_name = name;
        probe->m_log = log;
        probe->autorelease();
        return probe;
    }

    kestrel::KSObject* copyWithZone(kestrel::KSZone* zone) override
    {
        kestrel::KSZone ownZone;
        ProbeAction* copy = kestrel::ksCopyObjectFor<ProbeAction>(zone, ownZone);
        KSActionInterval::copyWithZone(zone);
        copy->m_name = m_name;
        copy->m_log = m_log;
        return copy;
    }

    void startWithTarget(kestrel::KSNode* target) override
    {
        KSActionInterval::startWithTarget(target);
        record("start");
    }
    void update(float t) override
    {
        lastProgress = t;
        record("update " + std::to_string(t).substr(0, 4));
    }
    void stop() override
    {
        record("stop");
        KSActionInterval::stop();
    }

    float lastProgress = -1.0f;

private:
    void record(const std::string& event)
    {
        if (m_log)
            m_log->push_back(event + " " + m_name);
    }

    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

// Target of call-function actions: logs each call.
class CallRecorder : public kestrel::KSObject {
public:
    void plain() { log.push_back("plain"); }
    void withNode(kestrel::KSNode* node)
    {
        log.push_back("node");
        nodes.push_back(node);
    }
    void withData(kestrel::KSNode* node, void* data)
    {
        log.push_back("data");
        nodes.push_back(node);
        datas.push_back(data);
    }
    // Takes the node out of the scene, which drops every action it runs.
    void removeNode(kestrel::KSNode* node)
    {
        log.push_back("remove");
        node->removeFromParentAndCleanup(true);
    }

    std::vector<std::string> log;
    std::vector<kestrel::KSNode*> nodes;
    std::vector<void*> datas;
};

// Drives one action the way the action manager does: start, then one step
// per frame until done, then stop.
struct ManualRun {
    ManualRun(kestrel::KSAction* runAction, kestrel::KSNode* node) : action(runAction)
    {
        action->retain();
        action->startWithTarget(node);
    }
    ~ManualRun() { action->release(); }

    // Returns true when this step finished the action.
    bool step(float dt)
    {
        if (finished)
            return false;
        ++steps;
        action->step(dt);
        if (action->isDone()) {
            action->stop();
            finished = true;
        }
        return finished;
    }

    kestrel::KSAction* action;
    int steps = 0;
    bool finished = false;
};
