/*
 * Packs frames onto one texture. pack sorts the frames once, tallest first, then asks layout for
 * the shelf height at each candidate width and keeps the width that gives the smallest area within
 * kMaxSide. The result lives in the packer's members and is read through the accessors after pack
 * returns true.
 */
#include "SheetPacker.h"

#include "SheetLayout.h"

#include <algorithm>
#include <numeric>

int SheetPacker::layout(const std::vector<FrameLayout>& frames, const std::vector<size_t>& order, int width,
                        std::vector<Placement>& placements) const
{
    // Resets every placement so that a call never keeps positions from an earlier width.
    placements.assign(frames.size(), Placement());
    int x = kPadding;
    int y = kPadding;
    int shelfHeight = 0;
    for (size_t index : order) {
        const FrameLayout& frame = frames[index];
        // A frame wider than the width minus padding on both sides cannot fit at all, so this
        // width is dropped; at width 128 the widest frame allowed is 124.
        if (frame.width + 2 * kPadding > width)
            return -1;
        if (x + frame.width + kPadding > width) {
            y += shelfHeight + kPadding;
            x = kPadding;
            shelfHeight = 0;
        }
        placements[index] = {x, y};
        x += frame.width + kPadding;
        shelfHeight = std::max(shelfHeight, frame.height);
    }
    return y + shelfHeight + kPadding;
}

bool SheetPacker::pack(const std::vector<FrameLayout>& frames)
{
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps the given order among frames of equal height and width.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (frames[a].height != frames[b].height)
            return frames[a].height > frames[b].height;
        return frames[a].width > frames[b].width;
    });
    static const int kWidths[] = {128, 256, 512, 768, 1024, 1280, 1536, 2048, 2560, 3072, 4096};
    long long bestArea = -1;
    for (int width : kWidths) {
        std::vector<Placement> placements;
        const int height = layout(frames, order, width, placements);
        if (height < 0 || height > kMaxSide)
            continue;
        // Prefer the smaller area, then the squarer texture.
        const long long area = static_cast<long long>(width) * height;
        // On equal area the texture with the smaller longer side wins, so 512 by 256, found first,
        // stays ahead of a later 1024 by 128.
        const bool squarer = area == bestArea && std::max(width, height) < std::max(m_width, m_height);
        if (bestArea < 0 || area < bestArea || squarer) {
            bestArea = area;
            m_width = width;
            m_height = height;
            m_placements = std::move(placements);
        }
    }
    return bestArea >= 0;
}
