#pragma once

#include "nodes/KSScene.h"

#include <atomic>
#include <cstdint>

// A small scene for headless runs: a per-frame update, a repeating timer, a
// delayed one-shot, a running action and a callback posted from a worker.
class DemoScene : public kestrel::KSScene {
public:
    static DemoScene* create();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    void printSummary() const;

private:
    void onTick(float elapsed);
    void onDelayed(float elapsed);
    void onPosted(float elapsed);

    uint32_t m_updates = 0;
    float m_time = 0.0f;
    uint32_t m_ticks = 0;
    bool m_delayedFired = false;
    std::atomic<bool> m_postedFired{false};
    kestrel::KSNode* m_blinker = nullptr;
};
