#pragma once

#include "script/PixelProbe.h"

#include "base/KSRect.h"
#include "core/KSDirector.h"

#include <utility>
#include <vector>

// Looks for ink (outlines and text) in the last frame drawn: in a box of world
// points, or along a line of design points.
class InkScan {
public:
    explicit InkScan(PixelProbe shot) : m_shot(std::move(shot)) {}

    static bool isInk(const PixelProbe::Rgb& pixel) { return pixel.r + pixel.g + pixel.b < 250; }

    // Ink pixels inside a box of world points (origin bottom left).
    int inkIn(const kestrel::KSRect& box) const
    {
        const kestrel::KSSize win = kestrel::KSDirector::sharedDirector()->getWinSize();
        const float sx = m_shot.width() / win.width;
        const float sy = m_shot.height() / win.height;
        int ink = 0;
        for (int y = static_cast<int>((win.height - box.origin.y - box.size.height) * sy);
             y < static_cast<int>((win.height - box.origin.y) * sy); ++y)
            for (int x = static_cast<int>(box.origin.x * sx); x < static_cast<int>((box.origin.x + box.size.width) * sx);
                 ++x)
                ink += isInk(m_shot.at(x, y)) ? 1 : 0;
        return ink;
    }

    // Walking from the design point (x, y) by (dx, dy) per step, the distance
    // in steps at which each of the first `count` runs of ink starts.
    std::vector<int> inkRuns(float x, float y, float dx, float dy, int steps, size_t count) const
    {
        std::vector<int> starts;
        bool inRun = false;
        for (int step = 0; step < steps && starts.size() < count; ++step) {
            const bool ink = isInk(m_shot.atDesign(x + dx * step, y + dy * step));
            if (ink && !inRun)
                starts.push_back(step);
            inRun = ink;
        }
        return starts;
    }

private:
    PixelProbe m_shot;
};
