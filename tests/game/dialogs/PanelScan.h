#pragma once

#include "../InkScan.h"
#include "PixelBox.h"

#include "base/KSAffineTransform.h"
#include "base/KSRect.h"
#include "core/KSDirector.h"
#include "nodes/KSNode.h"
#include "script/PixelProbe.h"

#include <utility>

// The board's panel in the frame's own points, measured on the drawn frame
// from its outlines (opaque ink): walking in from each side's edge, the
// board's outline, then the panel's (on the tab frame's top, the tab rail's
// two). Where the last of them ends the panel begins; its fill is read a
// little further in, past its light inner rim.
struct Panel {
    enum Side { kLeft, kRight, kBottom, kTop, kSides };
    static constexpr const char* kNames[kSides] = {"left", "right", "bottom", "top"};

    kestrel::KSRect box;
    float depth[kSides] = {};  // from the frame's edge; 0 where no panel was found
    PixelProbe::Rgb fill[kSides];
};

class PanelScan {
public:
    PanelScan(kestrel::KSNode* frame, PixelProbe shot) : m_frame(frame), m_shot(std::move(shot)) {}

    Panel measure(int topOutlines) const
    {
        const kestrel::KSSize size = m_frame->getContentSize();
        struct Walk {
            float x, y, dx, dy;
            int outlines;
        };
        // Columns clear of the title frame's ribbon; none passes a nail.
        const Walk walks[Panel::kSides] = {{0, size.height / 2, 1, 0, 2},
                                           {size.width, size.height / 2, -1, 0, 2},
                                           {0.15f * size.width, 0, 0, 1, 2},
                                           {0.15f * size.width, size.height, 0, -1, topOutlines}};
        constexpr float kIntoFill = 10.0f;
        Panel panel;
        for (int side = 0; side < Panel::kSides; ++side) {
            const Walk& walk = walks[side];
            const float depth = outlinesEnd(walk.x, walk.y, walk.dx, walk.dy, walk.outlines);
            panel.depth[side] = depth;
            const float into = depth + kIntoFill;
            panel.fill[side] = colour(walk.x + walk.dx * into, walk.y + walk.dy * into);
        }
        panel.box = kestrel::KSRect(panel.depth[Panel::kLeft], panel.depth[Panel::kBottom],
                           size.width - panel.depth[Panel::kLeft] - panel.depth[Panel::kRight],
                           size.height - panel.depth[Panel::kBottom] - panel.depth[Panel::kTop]);
        return panel;
    }

    // The panel's box in screen pixels.
    PixelBox inView(const Panel& panel) const
    {
        PixelBox box;
        box.add(viewX(panel.box.getMinX(), panel.box.getMinY()), viewY(panel.box.getMinX(), panel.box.getMinY()));
        box.add(viewX(panel.box.getMaxX(), panel.box.getMaxY()), viewY(panel.box.getMaxX(), panel.box.getMaxY()));
        return box;
    }

private:
    // Walking in from (x, y) along the unit direction (dx, dy), the distance
    // at which the count-th run of ink ends; 0 when fewer end before the middle.
    float outlinesEnd(float x, float y, float dx, float dy, int count) const
    {
        constexpr float kStep = 0.25f;
        const kestrel::KSSize size = m_frame->getContentSize();
        const float half = (dx != 0 ? size.width : size.height) / 2;
        int ended = 0;
        bool inRun = false;
        for (float distance = 0; distance < half; distance += kStep) {
            const bool ink = InkScan::isInk(colour(x + dx * distance, y + dy * distance));
            if (inRun && !ink && ++ended == count)
                return distance;
            inRun = ink;
        }
        return 0;
    }

    // The drawn pixel under a point of the frame.
    PixelProbe::Rgb colour(float x, float y) const { return m_shot.at(viewX(x, y), viewY(x, y)); }

    // The screen pixel under a point of the frame.
    int viewX(float x, float y) const
    {
        const kestrel::KSPoint world = kestrel::KSPointApplyAffineTransform(kestrel::KSPoint(x, y), m_frame->nodeToWorldTransform());
        return static_cast<int>(world.x * m_shot.width() / kestrel::KSDirector::sharedDirector()->getWinSize().width);
    }
    int viewY(float x, float y) const
    {
        const kestrel::KSPoint world = kestrel::KSPointApplyAffineTransform(kestrel::KSPoint(x, y), m_frame->nodeToWorldTransform());
        const kestrel::KSSize win = kestrel::KSDirector::sharedDirector()->getWinSize();
        return static_cast<int>((win.height - world.y) * m_shot.height() / win.height);
    }

    kestrel::KSNode* m_frame;
    PixelProbe m_shot;
};
