#pragma once

#include <string>
#include <vector>

struct FrameLayout;

// Places untrimmed, unrotated frames on one texture with shelves of
// decreasing height; the texture stays within the engine's size limit.
class SheetPacker {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr int kPadding = 2;

    struct Placement {
        int x = 0;
        int y = 0;
    };

    // False when the frames do not fit a texture of kMaxSide.
    bool pack(const std::vector<FrameLayout>& frames);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Positions in the order of the frames given.
    const std::vector<Placement>& placements() const { return m_placements; }

private:
    int layout(const std::vector<FrameLayout>& frames, const std::vector<size_t>& order, int width,
               std::vector<Placement>& placements) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<Placement> m_placements;
};
