#pragma once

#include "actions/KSAction.h"

#include <cstdint>

// Toggles its node's visibility every period, a given number of times.
class DemoBlinkAction : public kestrel::KSAction {
public:
    static constexpr int kTag = 1;

    static DemoBlinkAction* create(float period, uint32_t blinks);

    void startWithTarget(kestrel::KSNode* target) override;
    void step(float dt) override;
    bool isDone() override;
    void stop() override;

private:
    DemoBlinkAction(float period, uint32_t blinks);

    float m_period;
    uint32_t m_blinks;
    uint32_t m_done = 0;
    float m_elapsed = 0.0f;
};
