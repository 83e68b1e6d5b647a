#pragma once

#include "base/KSPoint.h"
#include "core/KSTouchDelegateProtocol.h"
#include "nodes/KSNode.h"

#include <cstdint>

// The demo's visible part: a meadow strip, a warm block standing on it and a
// marker that jumps to every tap or click (one small square per tap along the
// top). Drawn with scissored clears until the engine has sprites.
class DemoTapLayer : public kestrel::KSNode, public kestrel::KSTouchDelegate {
public:
    static DemoTapLayer* create();

    void onEnter() override;
    void onExit() override;
    void draw() override;

    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;

    uint32_t getTapCount() const { return m_taps; }

private:
    void fill(float x, float y, float width, float height, float r, float g, float b);

    kestrel::KSPoint m_marker{480.0f, 320.0f};
    bool m_hasMarker = false;
    uint32_t m_taps = 0;
};
