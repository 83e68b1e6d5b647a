/*
 * Tests the view's resolution policies with no GL surface, passing null so that only the size and
 * scale arithmetic runs. Each case sets a frame size, then a design size and policy, and compares
 * scales, viewport, design size and visible area with worked numbers.
 */
#include "platform/KSEGLView.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

TEST(KSEGLViewProtocol, FreshViewUsesTheFrameAsItIs)
{
    KSEGLView view(nullptr);
    view.setFrameSize(960, 640);
    EXPECT_EQ(view.getScaleX(), 1.0f);
    EXPECT_EQ(view.getScaleY(), 1.0f);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown);
    EXPECT_TRUE(view.getVisibleSize().equals(KSSize(960, 640)));
    EXPECT_TRUE(view.getVisibleOrigin().equals(KSPointZero));
    EXPECT_FALSE(view.isOpenGLReady());
}

TEST(KSEGLViewProtocol, DesignResolutionTable)
{
    // For a 1136x640 frame over a 960x640 design, show-all keeps scale 1 and centres x by (1136 -
    // 960) / 2 = 88, no-border takes scale 1136/960 and pushes the viewport's y below zero to
    // centre it, fixed-height widens the design to the frame, and fixed-width shrinks the design
    // height to 640 / (1136/960), about 541.
    const struct {
        float frameW, frameH, designW, designH;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        KSRect viewport;
        KSSize design;
    } table[] = {
        {960, 640, 480, 320, kResolutionShowAll, 2, 2, {0, 0, 960, 640}, {480, 320}},
        {960, 640, 480, 320, kResolutionNoBorder, 2, 2, {0, 0, 960, 640}, {480, 320}},
        {960, 640, 480, 320, kResolutionExactFit, 2, 2, {0, 0, 960, 640}, {480, 320}},
        {1136, 640, 960, 640, kResolutionShowAll, 1, 1, {88, 0, 960, 640}, {960, 640}},
        {1136, 640, 960, 640, kResolutionNoBorder, 1136.0f / 960, 1136.0f / 960,
         {0, (640 - 640 * 1136.0f / 960) * 0.5f, 1136, 640 * 1136.0f / 960}, {960, 640}},
        {1136, 640, 960, 640, kResolutionFixedHeight, 1, 1, {0, 0, 1136, 640}, {1136, 640}},
        {1136, 640, 960, 640, kResolutionFixedWidth, 1136.0f / 960, 1136.0f / 960,
         {0, (640 - 541 * 1136.0f / 960) * 0.5f, 1136, 541 * 1136.0f / 960}, {960, 541}},
        {1136, 640, 960, 640, kResolutionExactFit, 1136.0f / 960, 1, {0, 0, 1136, 640}, {960, 640}},
    };
    for (const auto& row : table) {
        // The trace names the row when a check fails, since the loop has no index to report.
        SCOPED_TRACE(testing::Message() << "policy " << row.policy << " frame " << row.frameW);
        KSEGLView view(nullptr);
        view.setFrameSize(row.frameW, row.frameH);
        view.setDesignResolutionSize(row.designW, row.designH, row.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), row.scaleX);
        EXPECT_FLOAT_EQ(view.getScaleY(), row.scaleY);
        EXPECT_NEAR(view.getViewPortRect().origin.x, row.viewport.origin.x, 1e-3);
        EXPECT_NEAR(view.getViewPortRect().origin.y, row.viewport.origin.y, 1e-3);
        EXPECT_NEAR(view.getViewPortRect().size.width, row.viewport.size.width, 1e-3);
        EXPECT_NEAR(view.getViewPortRect().size.height, row.viewport.size.height, 1e-3);
        EXPECT_TRUE(view.getDesignResolutionSize().equals(row.design));
        EXPECT_EQ(view.getResolutionPolicy(), row.policy);
    }
}

TEST(KSEGLViewProtocol, NoBorderShowsTheMiddleOfTheDesign)
{
    KSEGLView view(nullptr);
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(960, 640, kResolutionNoBorder);
    EXPECT_NEAR(view.getVisibleSize().width, 960.0f, 1e-3);
    // At scale 1136/960, the 640-high frame shows 640 / 1.1833 = 540.85 design points, leaving
    // (640 - 540.85) / 2 = 49.58 cut off below.
    EXPECT_NEAR(view.getVisibleSize().height, 540.845f, 1e-2);
    EXPECT_NEAR(view.getVisibleOrigin().x, 0.0f, 1e-3);
    EXPECT_NEAR(view.getVisibleOrigin().y, 49.577f, 1e-2);
}

TEST(KSEGLViewProtocol, ZeroSidedDesignAndEmptyNamesChangeNothing)
{
    KSEGLView view(nullptr);
    view.setFrameSize(960, 640);
    // A zero width is refused, leaving the policy unknown and the design at the frame size.
    view.setDesignResolutionSize(0, 320, kResolutionShowAll);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown);
    EXPECT_TRUE(view.getDesignResolutionSize().equals(KSSize(960, 640)));

    view.setViewName("main view");
    // Empty and null names are ignored, and a longer name is cut to 50 characters.
    view.setViewName("");
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "main view");
    view.setViewName(std::string(80, 'v').c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(50, 'v'));
}

TEST(KSEGLViewProtocolDeathTest, ContentScaleAfterADesignResolutionStopsTheProcess)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    KSEGLView view(nullptr);
    view.setFrameSize(960, 640);
    // A content scale is accepted while no design resolution is set; once one is set, a further
    // call is expected to abort with the policy assertion.
    EXPECT_TRUE(view.setContentScaleFactor(2.0f));
    EXPECT_EQ(view.getScaleX(), 2.0f);
    EXPECT_DEATH(
        {
            view.setDesignResolutionSize(480, 320, kResolutionShowAll);
            view.setContentScaleFactor(1.0f);
        },
        "m_eResolutionPolicy == kResolutionUnKnown");
}

} // namespace
