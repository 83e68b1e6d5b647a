#pragma once

#include "nodes/KSLayer.h"

namespace kestrel {
class KSArray;
class KSSprite;
} // namespace kestrel

// Base of every full-screen screen laid out in the design space: an empty
// node as large as the design area and, unless the design fills the screen,
// four opaque black bars around it (z 6000 to 6003, above the screen's art).
class ShieldLayer : public kestrel::KSLayer {
public:
    static constexpr int kFirstBarZ = 6000;

    ~ShieldLayer() override;

    bool init() override;
    // Subclasses call this from their own exit.
    void onExit() override;

    // Stores the design-area node and builds the bars around it.
    void setContentNode(kestrel::KSSprite* node);
    kestrel::KSSprite* getContentNode() const { return m_contentNode; }
    // The bars while the layer has not exited yet; null afterwards.
    kestrel::KSArray* getBars() const { return m_bars; }

protected:
    ShieldLayer();

private:
    void addBar(float x, float y, float width, float height, int z);

    kestrel::KSSprite* m_contentNode = nullptr;
    kestrel::KSArray* m_bars = nullptr;
};
