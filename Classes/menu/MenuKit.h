#pragma once

#include "base/KSPoint.h"
#include "nodes/KSMenuItem.h"

#include <string>

namespace kestrel {
class KSMenuItemSprite;
class KSNode;
class KSScene;
class KSSprite;
} // namespace kestrel

// Small helpers the menu screens share: design positions, sprites from
// frames, buttons and hit boxes.
class MenuKit {
public:
    // (x, y) of the 960 design area: times the art factor, plus the side margin.
    static kestrel::KSPoint at(float x, float y);
    // A sprite of the frame at a design position; null when the frame is missing.
    static kestrel::KSSprite* sprite(const char* frame, float x, float y);
    // A button of a normal and a pressed frame (the normal frame again when
    // pressed is null) with a caption frame laid on both at (0, 0), anchor (0, 0).
    static kestrel::KSMenuItemSprite* button(const char* normal, const char* pressed, const char* caption,
                                             kestrel::KSObject* target, kestrel::SEL_MenuHandler selector,
                                             int tag, float selectedScale);
    // Inside the box of a node's position minus half its content size.
    static bool hits(kestrel::KSNode* node, const kestrel::KSPoint& point);
    // A scene holding the layer at z 0, adapted to the screen.
    static kestrel::KSScene* sceneWith(kestrel::KSNode* layer, int tag = -1);
    // The content server's address plus the path; empty without a server.
    static std::string contentUrl(const std::string& path);
    // Shows the frame on a sprite (nothing when either is missing).
    static void setFrame(kestrel::KSNode* node, const std::string& frame);
    // A sprite of the frame centred on the design area, added to the parent.
    static kestrel::KSSprite* addCentred(kestrel::KSNode* parent, const char* frame, int z = 0);
    // The three tabs of a tabbed screen: "<prefix><name>_active.png" at
    // x 257, 478 and 699, tags firstTag.. on the parent.
    static void addTabs(kestrel::KSNode* parent, const std::string& prefix, const char* const names[3], float y,
                        int firstTag);
    // Shows tab n (1..3) as the active one and the others as disabled.
    static void markTab(kestrel::KSNode* parent, const std::string& prefix, const char* const names[3], int tab,
                        int firstTag);
    // The round close button at (865, 526) in a menu of its own.
    static void addCloseButton(kestrel::KSNode* parent, kestrel::KSObject* target, kestrel::SEL_MenuHandler selector,
                               int tag);
    // Two-phase construction: init, then autorelease; null (deleted) on failure.
    template <class Layer>
    static Layer* initialised(Layer* layer)
    {
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    // The save record's language suffix.
    static const char* languageSuffix() { return "_CN"; }
};
