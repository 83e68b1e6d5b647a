/*
 * Checks text rendering: where KSTextLayout::compute places text measured at 120 by 30 on its
 * canvas, how KSTextRenderer turns font names into families and styles, how multi-line and wrapped
 * text measures, and what KSImage::initWithString draws. Drawn images are checked pixel by pixel
 * for premultiplied alpha, fill, stroke and shadow colours, blur and alignment, and for refusing
 * null, oversized or too wide text.
 */
#include "platform/KSImage.h"
#include "platform/KSTextLayout.h"
#include "platform/linux/KSTextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kestrel;

namespace {

// One layout input, the box, alignment code, shadow and stroke, followed by the expected canvas
// size, start and box offset.
struct LayoutCase {
    const char* name;
    uint32_t width, height, align;
    bool shadow;
    float shadowX, shadowY;
    bool stroke;
    float strokeSize;
    float canvasW, canvasH;
    int32_t start;
    float boxX, boxY;
};

class TextLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// A text measured at 120 x 30.
TEST_P(TextLayoutTable, PlacesTheTextOnItsCanvas)
{
    const LayoutCase& c = GetParam();
    const KSTextLayout layout =
        KSTextLayout::compute(120, 30, c.width, c.height, c.align, c.shadow, c.shadowX, c.shadowY, c.stroke,
                              c.strokeSize);
    EXPECT_EQ(layout.canvasWidth, c.canvasW);
    EXPECT_EQ(layout.canvasHeight, c.canvasH);
    EXPECT_EQ(layout.start, c.start);
    EXPECT_EQ(layout.boxX, c.boxX);
    EXPECT_EQ(layout.boxY, c.boxY);
}

// Stroke and shadow widen the canvas by whole numbers and the larger wins: a 1.5 stroke adds 2,
// shadow offsets 2.5 and -3.5 add 2 and 3, a 3 stroke beats a shadow of 1. A shadow to the left or
// up (positive y) shifts the box by the same amounts, here (2, 4). In a 200 by 100 box the high
// hex digit picks the vertical place: 1 top at 0, 3 centre at (100 - 30) / 2 = 35, 2 bottom at 70;
// a box smaller than the text gives way to the text size.
INSTANTIATE_TEST_SUITE_P(
    Table, TextLayoutTable,
    ::testing::Values(LayoutCase{"fits_text", 0, 0, 0x33, false, 0, 0, false, 0, 120, 30, 0, 0, 0},
                      LayoutCase{"stroke_rounds_up", 0, 0, 0x33, false, 0, 0, true, 1.5f, 122, 32, 0, 0, 0},
                      LayoutCase{"shadow_down_right", 0, 0, 0x33, true, 2.5f, -3.5f, false, 0, 122, 33, 0, 0, 0},
                      LayoutCase{"shadow_up_left", 0, 0, 0x33, true, -2.7f, 4.0f, false, 0, 122, 34, 0, 2, 4},
                      LayoutCase{"stroke_wider_than_shadow", 0, 0, 0x33, true, 1, -1, true, 3, 123, 33, 0, 0, 0},
                      LayoutCase{"box_centre", 200, 100, 0x33, false, 0, 0, false, 0, 200, 100, 35, 0, 35},
                      LayoutCase{"box_top", 200, 100, 0x11, false, 0, 0, false, 0, 200, 100, 0, 0, 0},
                      LayoutCase{"box_bottom", 200, 100, 0x23, false, 0, 0, false, 0, 200, 100, 70, 0, 70},
                      LayoutCase{"box_narrower_than_text", 50, 20, 0x23, false, 0, 0, false, 0, 120, 30, 0, 0, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TextDraw, FontNamesBecomeFamilyAndStyleWithAChineseFallback)
{
    const struct {
        const char* name;
        const char* families;
        bool bold, italic;
    } cases[] = {
        {"fonts/Marker Felt.ttf", "Marker Felt,WenQuanYi Micro Hei", false, false},
        {"Arial", "Arial,WenQuanYi Micro Hei", false, false},
        {"Arial-BoldMT", "Arial,WenQuanYi Micro Hei", true, false},
        {"Helvetica-Bold", "Helvetica,WenQuanYi Micro Hei", true, false},
        {"Helvetica-BoldOblique", "Helvetica,WenQuanYi Micro Hei", true, true},
        {"Arial-MT", "Arial,WenQuanYi Micro Hei", false, false},
        {"Noto-Sans-CJK", "Noto-Sans-CJK,WenQuanYi Micro Hei", false, false},
        {"a,b", "a b,WenQuanYi Micro Hei", false, false},
        {"", "WenQuanYi Micro Hei", false, false},
    };
    // The directory and extension are stripped, a Bold, BoldOblique or MT suffix after a hyphen is
    // removed and sets the style, other hyphens stay, a comma becomes a space so the family list
    // is not split, and an empty name leaves only the fallback.
    for (const auto& c : cases) {
        const KSFontFace face = KSTextRenderer::faceFor(c.name);
        EXPECT_EQ(face.families, c.families) << c.name;
        EXPECT_EQ(face.bold, c.bold) << c.name;
        EXPECT_EQ(face.italic, c.italic) << c.name;
    }
}

TEST(TextDraw, LinesMeasureAsTheWidestAndTheSumOfHeights)
{
    KSTextStyle style;
    style.fontName = "Arial";
    style.fontSize = 24;
    float oneW = 0, oneH = 0, twoW = 0, twoH = 0, shortW = 0, shortH = 0;
    ASSERT_TRUE(KSTextRenderer::measure("塔防之战", style, 0, 0, oneW, oneH));
    ASSERT_TRUE(KSTextRenderer::measure("塔防\n塔防之战", style, 0, 0, twoW, twoH));
    ASSERT_TRUE(KSTextRenderer::measure("塔防", style, 0, 0, shortW, shortH));
    EXPECT_GT(oneW, 0);
    EXPECT_EQ(twoW, oneW);
    // The width is the widest line and the height the sum of the line heights.
    EXPECT_EQ(twoH, oneH + shortH);
    // A narrow box wraps the line and the height grows.
    float wrappedW = 0, wrappedH = 0;
    // A box just over half the line width forces the four characters into two rows.
    ASSERT_TRUE(KSTextRenderer::measure("塔防之战", style, static_cast<uint32_t>(oneW / 2 + 1), 0, wrappedW,
                                        wrappedH));
    EXPECT_LE(wrappedW, oneW / 2 + 1);
    EXPECT_EQ(wrappedH, 2 * oneH);
    // A box one and a half rows high keeps the first row only.
    float keptW = 0, keptH = 0;
    ASSERT_TRUE(KSTextRenderer::measure("塔防之战", style, static_cast<uint32_t>(oneW / 2 + 1),
                                        static_cast<uint32_t>(oneH * 1.5f), keptW, keptH));
    EXPECT_EQ(keptH, oneH);
}

// Starts inverted so the first inked pixel sets all four edges.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

TEST(TextDraw, ChineseWithStrokeAndShadowFillsItsMeasuredBox)
{
    const char* text = "守护帕维尔";
    KSTextStyle style;
    style.fontName = "fonts/Helvetica.ttf";
    style.fontSize = 40;
    float textW = 0, textH = 0;
    ASSERT_TRUE(KSTextRenderer::measure(text, style, 0, 0, textW, textH));

    KSImage image;
    ASSERT_TRUE(image.initWithString(text, 0, 0, kAlignCenter, "fonts/Helvetica.ttf", 40, 1, 1, 1, true, 4, -4, 1,
                                     0, true, 1, 0, 0, 2));
    EXPECT_TRUE(image.isPremultipliedAlpha());
    // The canvas is the measured text plus 4 on each axis, as in the layout table where the larger
    // of shadow and stroke sets the growth.
    EXPECT_EQ(image.getWidth(), static_cast<int>(textW) + 4);
    EXPECT_EQ(image.getHeight(), static_cast<int>(textH) + 4);

    InkBox ink;
    int fill = 0, stroke = 0, shadow = 0;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
            // In premultiplied data no colour channel can exceed alpha.
            ASSERT_LE(std::max({p[0], p[1], p[2]}), p[3]) << "premultiplied";
            if (p[3] == 0)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            // Counts exact white fill, red stroke and black shadow pixels; each must appear in
            // numbers well above zero.
            fill += p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
            stroke += p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255;
            shadow += p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 85;
        }
    }
    EXPECT_GT(fill, 30);
    EXPECT_GT(stroke, 100);
    EXPECT_GT(shadow, 20);
    // The ink spans the measured text plus the shadow's 4 pixels, give or
    // take the glyphs' side bearings and the half stroke outside the outline.
    const int inkW = ink.right - ink.left + 1;
    const int inkH = ink.bottom - ink.top + 1;
    EXPECT_NEAR(inkW, textW + 4, 8);
    EXPECT_GT(inkH, textH * 0.6f);
    EXPECT_LE(inkH, image.getHeight());
    EXPECT_LT(ink.left, 6);
    EXPECT_GT(ink.right, image.getWidth() - 8);
}

TEST(TextDraw, BlurSoftensTheShadowEdge)
{
    // Counts black pixels with alpha from 1 to 39, the soft fringe a blurred shadow leaves.
    auto faintShadowPixels = [](float blur) {
        KSImage image;
        EXPECT_TRUE(image.initWithString("塔防", 0, 0, kAlignCenter, "Arial", 40, 1, 1, 1, true, 6, -6, 1, blur));
        int faint = 0;
        for (size_t i = 0; i < image.getDataLength(); i += 4) {
            const uint8_t* p = image.getData() + i;
            faint += p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] > 0 && p[3] < 40;
        }
        return faint;
    };
    EXPECT_GT(faintShadowPixels(8), 3 * faintShadowPixels(0));
}

TEST(TextDraw, AlignmentInABoxAndRefusals)
{
    KSImage left, right;
    ASSERT_TRUE(left.initWithString("塔", 200, 100, kAlignTopLeft, "Arial", 20));
    ASSERT_TRUE(right.initWithString("塔", 200, 100, kAlignBottomRight, "Arial", 20));
    EXPECT_EQ(left.getWidth(), 200);
    EXPECT_EQ(left.getHeight(), 100);
    // Returns the first column (byColumn) or row holding any non-zero alpha, or -1 for a blank
    // image.
    auto firstInk = [](KSImage& image, bool byColumn) {
        for (int a = 0; a < (byColumn ? image.getWidth() : image.getHeight()); ++a)
            for (int b = 0; b < (byColumn ? image.getHeight() : image.getWidth()); ++b) {
                const int x = byColumn ? a : b, y = byColumn ? b : a;
                if (image.getData()[(static_cast<size_t>(y) * image.getWidth() + x) * 4 + 3])
                    return a;
            }
        return -1;
    };
    EXPECT_LT(firstInk(left, true), 5);
    EXPECT_LT(firstInk(left, false), 10);
    // In a 200 by 100 box the single glyph must sit near the right and bottom edges.
    EXPECT_GT(firstInk(right, true), 170);
    EXPECT_GT(firstInk(right, false), 70);

    KSImage image;
    EXPECT_FALSE(image.initWithString(nullptr));
    KSImage broken;
    // Invalid UTF-8 is still drawn, with replacement characters.
    EXPECT_TRUE(broken.initWithString("\xff\xfe \xe5\xa1")) << "drawn with replacement characters";
    EXPECT_GT(broken.getWidth(), 0);
    EXPECT_FALSE(image.initWithString("x", KSImage::kMaxSide + 1, 10));
    const std::string endless(5000, 'W');
    // 5000 wide letters at size 40 need a canvas beyond the limit; the failed call leaves no pixel
    // data.
    EXPECT_FALSE(image.initWithString(endless.c_str(), 0, 0, kAlignCenter, "Arial", 40)) << "canvas too wide";
    EXPECT_EQ(image.getData(), nullptr);
}

} // namespace
