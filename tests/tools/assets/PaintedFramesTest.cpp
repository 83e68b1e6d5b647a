// Frames painted by the generator's own code and measured on the picture.
#include "FrontArt.h"
#include "Picture.h"
#include "SheetLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<int, 4>;

// The frame as the generator paints it, alone on a transparent picture.
class PaintedFrame {
public:
    PaintedFrame(const SheetLayout& sheet, const std::string& name)
    {
        for (const FrameLayout& frame : sheet.frames) {
            if (frame.name != name)
                continue;
            Picture picture(frame.width, frame.height);
            cairo_t* cr = cairo_create(picture.surface());
            frame.paint(cr, frame.width, frame.height);
            cairo_destroy(cr);
            m_width = frame.width;
            m_pixels = picture.premultipliedRgba();
        }
    }
    bool found() const { return !m_pixels.empty(); }
    Rgba at(int x, int y) const
    {
        const unsigned char* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    int m_width = 0;
    std::vector<unsigned char> m_pixels;
};

bool near(const Rgba& a, const Rgba& b, int tolerance)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

std::string text(const Rgba& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}

// The free-gems hint's bubble (its body 4..206 x 4..54 of the picture) has
// the boards' even fill: 8 points in from each side, left and right of its
// text and above and below its middle, it shows one colour.
TEST(PaintedFramesTest, FreeGemHintBubbleIsEvenToItsEdges)
{
    SheetLayout common;
    FrontArt::addCommonFrames(common);
    const PaintedFrame hint(common, "toweibo_freestone.png");
    ASSERT_TRUE(hint.found());
    struct Point {
        const char* side;
        int x, y;
    };
    const Point points[] = {{"left", 12, 29}, {"right", 198, 29}, {"top", 20, 12}, {"bottom", 20, 46}};
    const Rgba reference = hint.at(points[0].x, points[0].y);
    EXPECT_EQ(reference[3], 255);
    for (const Point& point : points) {
        const Rgba seen = hint.at(point.x, point.y);
        EXPECT_TRUE(near(seen, reference, 3)) << point.side << " (" << point.x << ", " << point.y << ") is "
                                              << text(seen) << ", the left side " << text(reference);
    }
}

// The hint's bubble and its tail (from the body's bottom edge at y 54,
// between x 63 and 94, down to its tip at 46, 70) are one outlined shape:
// down the tail's middle nothing dark lies between the body's fill and the
// tail's, while across the tail the outline shows on both of its sides.
TEST(PaintedFramesTest, FreeGemHintTailJoinsItsBubble)
{
    SheetLayout common;
    FrontArt::addCommonFrames(common);
    const PaintedFrame hint(common, "toweibo_freestone.png");
    ASSERT_TRUE(hint.found());
    // Mostly opaque and, its alpha taken out, darker than 110 a channel on average.
    const auto dark = [](const Rgba& c) { return c[3] >= 128 && (c[0] + c[1] + c[2]) * 255 < 3 * 110 * c[3]; };
    for (int x : {66, 68, 70}) {
        for (int y = 46; y <= 57; ++y)
            EXPECT_FALSE(dark(hint.at(x, y))) << "the outline crosses the tail's mouth at (" << x << ", " << y
                                              << "): " << text(hint.at(x, y));
    }
    // Across the tail at y 60: outline, fill, outline.
    std::string runs;
    for (int x = 40; x < 100; ++x) {
        const Rgba c = hint.at(x, 60);
        const char kind = c[3] < 128 ? '.' : dark(c) ? '#' : 'o';
        if (runs.empty() || runs.back() != kind)
            runs += kind;
    }
    EXPECT_EQ(runs, ".#o#.") << "across the tail at y 60";
}

} // namespace
