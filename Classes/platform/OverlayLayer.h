#pragma once

#include "platform/OverlayView.h"

#include "base/KSRect.h"
#include "core/KSWheelDelegate.h"
#include "nodes/KSLayer.h"

#include <climits>
#include <utility>
#include <vector>

class OverlayHost;
namespace kestrel {
class KSSprite;
class KSTexture2D;
} // namespace kestrel

// One platform view on screen: a dimmed backdrop, a framed panel with the
// title, the message and a row of buttons; or, for a view with elements, a
// full screen drawn from them. While it runs it takes every touch first
// (targeted, swallowing, lowest priority number; the newest view first) so
// nothing under it reacts; a touch released on a button presses it through
// the host. A drag that starts in the view's scroll box, and the wheel
// anywhere over the view (which takes every turn), scroll through the host.
class OverlayLayer : public kestrel::KSLayer, public kestrel::KSWheelDelegate {
public:
    static constexpr int kTouchPriority = INT_MIN;
    static constexpr uint8_t kDimAlpha = 150;
    // How far (design points) a touch moves before it counts as a drag.
    static constexpr float kDragStart = 10.0f;

    // Autoreleased; null when it cannot be built.
    static OverlayLayer* create(OverlayHost* host, int handle, const OverlayView& view);

    // Seconds of a reveal slide, and of a push by default.
    static constexpr float kSlideSeconds = kOverlaySlideSeconds;

    void onEnter() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchCancelled(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    bool wheelScrolled(const kestrel::KSPoint& location, float lines) override;

    // Draws the view's new content in place.
    void rebuild(const OverlayView& view);
    // Slides in from a side of the window.
    void pushFrom(OverlaySide side, OverlayEasing easing = OverlayEasing::kEaseInOut,
                  float seconds = kSlideSeconds);
    // Stops taking touches, slides away from a side and leaves its parent.
    void revealFrom(OverlaySide side);

    // The button under a point of the layer, or -1.
    int buttonAt(const kestrel::KSPoint& point) const;
    // The middle of a button in layer (design) coordinates.
    kestrel::KSPoint buttonCentre(int index) const;
    int getHandle() const { return m_handle; }

private:
    OverlayLayer() = default;
    bool initWithView(OverlayHost* host, int handle, const OverlayView& view);
    void build(const OverlayView& view);
    void addPanel(const OverlayView& view, const kestrel::KSSize& window);
    void addScreen(const OverlayView& view, const kestrel::KSSize& window);
    void showHeld(bool held);
    void leave();
    // A side's offset of one window.
    static kestrel::KSPoint offsetOf(OverlaySide side, const kestrel::KSSize& window);
    void addButton(const std::string& caption, const kestrel::KSRect& rect);
    // A sprite of the picture file; null when there is none or it does not load.
    static kestrel::KSSprite* pictureOf(const std::string& path);

    OverlayHost* m_host = nullptr;
    int m_handle = 0;
    std::vector<kestrel::KSRect> m_buttons;
    // Button boxes in drawing order (a later one lies over an earlier one).
    std::vector<std::pair<int, kestrel::KSRect>> m_hits;
    // Pictures that change while their button is held.
    struct PressedArt {
        int button;
        kestrel::KSSprite* sprite;
        kestrel::KSTexture2D* normal;
        kestrel::KSTexture2D* pressed;
    };
    std::vector<PressedArt> m_pressedArt;
    int m_held = -1;
    // The scroll box on the window; window points a layout point; a notch of the wheel in layout points.
    kestrel::KSRect m_scrollBox;
    float m_layoutScale = 1.0f;
    float m_wheelStep = 0.0f;
    // The touch under way: where it began, whether it drags the scroll box, its last height.
    kestrel::KSPoint m_touchStart;
    bool m_touchInScrollBox = false;
    bool m_dragging = false;
    float m_dragY = 0.0f;
};
