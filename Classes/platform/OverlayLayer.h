#pragma once

#include "platform/OverlayView.h"

#include "base/KSRect.h"
#include "nodes/KSLayer.h"

#include <climits>
#include <vector>

class OverlayHost;
namespace kestrel {
class KSSprite;
}

// One platform view on screen: a dimmed backdrop, a framed panel with the
// title, the message and a row of buttons. While it runs it takes every
// touch first (targeted, swallowing, lowest priority number) so nothing
// under it reacts; a touch released on a button presses it through the host.
class OverlayLayer : public kestrel::KSLayer {
public:
    static constexpr int kTouchPriority = INT_MIN;
    static constexpr uint8_t kDimAlpha = 150;

    // Autoreleased; null when it cannot be built.
    static OverlayLayer* create(OverlayHost* host, int handle, const OverlayView& view);

    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;

    // The button under a point of the layer, or -1.
    int buttonAt(const kestrel::KSPoint& point) const;
    // The middle of a button in layer (design) coordinates.
    kestrel::KSPoint buttonCentre(int index) const;
    int getHandle() const { return m_handle; }

private:
    OverlayLayer() = default;
    bool initWithView(OverlayHost* host, int handle, const OverlayView& view);
    void addPanel(const OverlayView& view, const kestrel::KSSize& window);
    void addButton(const std::string& caption, const kestrel::KSRect& rect);
    // A sprite of the picture file; null when there is none or it does not load.
    static kestrel::KSSprite* pictureOf(const std::string& path);

    OverlayHost* m_host = nullptr;
    int m_handle = 0;
    std::vector<kestrel::KSRect> m_buttons;
};
