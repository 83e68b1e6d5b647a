/*
 * Runs a demo scene that exercises timing. It uses a per-frame update, a repeating timer, a
 * one-shot delayed timer, a blinking action on a child node and a callback handed over from a
 * worker thread. Each callback records that it ran, and printSummary reports those records along
 * with whether the blink action is still attached.
 */
#include "DemoScene.h"

#include "DemoBlinkAction.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "platform/KSLog.h"

#include <thread>

using namespace kestrel;

DemoScene* DemoScene::create()
{
    DemoScene* scene = new DemoScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool DemoScene::init()
{
    if (!KSScene::init())
        return false;
    m_blinker = KSNode::create();
    addChild(m_blinker);
    return true;
}

void DemoScene::onEnter()
{
    KSScene::onEnter();
    scheduleUpdate();
    schedule(schedule_selector(DemoScene::onTick), 0.5f);
    // Going by onDelayed's log, these arguments give a single call after the 1.0 delay.
    getScheduler()->scheduleSelector(schedule_selector(DemoScene::onDelayed), this, 0.0f, 0, 1.0f,
                                     false);
    m_blinker->runAction(DemoBlinkAction::create(0.25f, 6));

    // A worker hands a callback to the main thread through the second scheduler.
    std::thread worker([this] { KSDirector::handOver(this, schedule_selector(DemoScene::onPosted), 0.0f); });
    worker.join();
}

void DemoScene::update(float dt)
{
    ++m_updates;
    // m_time sums the frame deltas received since scheduleUpdate.
    m_time += dt;
}

void DemoScene::onTick(float elapsed)
{
    ++m_ticks;
    // elapsed is the time passed to this callback, while m_time sums update's deltas, so the log
    // lets the two be compared.
    KSLog("timer: tick %u after %.3f s (scene time %.3f s)", m_ticks, elapsed, m_time);
}

void DemoScene::onDelayed(float elapsed)
{
    m_delayedFired = true;
    KSLog("timer: one-shot after a delay of %.3f s", elapsed);
}

void DemoScene::onPosted(float)
{
    m_postedFired = true;
    KSLog("second scheduler: worker's callback ran on the main thread");
}

void DemoScene::printSummary() const
{
    KSLog("scene: %u updates over %.3f s, %u ticks, one-shot %s, worker post %s, blink action %s",
          m_updates, m_time, m_ticks, m_delayedFired ? "fired" : "pending",
          m_postedFired ? "delivered" : "pending",
          m_blinker->getActionByTag(DemoBlinkAction::kTag) ? "running" : "finished");
}
