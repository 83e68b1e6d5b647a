#pragma once

#include "platform/OverlayElement.h"

#include "base/KSRect.h"

#include <string>

namespace kestrel {
class KSNode;
class KSSprite;
class KSTexture2D;
} // namespace kestrel

// Builds the nodes of a full-screen overlay view's elements. Pictures are
// drawn at two pixels a point, so `scale` (window pixels a point) sets how
// large a repeated picture's tiles are.
class OverlayScreenArt {
public:
    struct Built {
        kestrel::KSNode* node = nullptr;
        // The picture's sprite (its texture changes while its button is held).
        kestrel::KSSprite* sprite = nullptr;
        // Where it was drawn (a picture keeping its shape fills less than its box).
        kestrel::KSRect drawn;
    };

    // The element drawn over rect (in the layer's coordinates); node null
    // when there is nothing to draw.
    static Built build(const OverlayElement& element, const kestrel::KSRect& rect, float scale);
    // A picture's texture; null when it does not load.
    static kestrel::KSTexture2D* texture(const std::string& path);
    // Forgets the kept texture of a picture file that may have changed.
    static void forget(const std::string& path);

private:
    static kestrel::KSNode* fill(const OverlayElement& element, const kestrel::KSRect& rect);
    static Built picture(const OverlayElement& element, const kestrel::KSRect& rect);
    static kestrel::KSNode* tiled(const OverlayElement& element, const kestrel::KSRect& rect, float scale);
    static kestrel::KSNode* text(const OverlayElement& element, const kestrel::KSRect& rect, float scale);
};
