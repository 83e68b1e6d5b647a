/*
 * Checks CPlatfromSizeAdapter, the shared adapter that is chosen from the screen size. Each preset
 * size gets a code, a design size (1136 wide or 960 otherwise, always 640 high), a side margin, a
 * fill flag, a scale and an offset. Unknown sizes get a generic fit with code 0 and one log line.
 * TearDown purges the shared adapter, so each test starts without one. AdaptLayerTest checks how
 * adaptLayer sets a node's scale, position and anchor.
 */
#include "ScreensFixture.h"

#include <cmath>

namespace {

// The expected values for one preset screen size. offsetX and offsetY are the adapter's offset.
struct PresetRow {
    int width;
    int height;
    int code;
    bool wide;
    bool fills;
    float scale;
    float offsetX;
    float offsetY;
};

// Codes run from 1 to 25 in table order. Every wide row expects the 1136 design, and only 480 x
// 272 and 1136 x 640 fill the screen.
const PresetRow kRows[] = {
    {220, 176, 1, false, false, 0.2291667f, -85, -53},   {320, 240, 2, false, false, 0.3333333f, -107, -67},
    {480, 320, 3, false, false, 0.5f, -120, -80},         {480, 288, 4, true, false, 0.4225352f, -139, -74},
    {400, 240, 5, true, false, 0.3521127f, -130, -70},    {480, 272, 6, true, true, 0.425f, -139, -78},
    {960, 480, 7, true, false, 0.75f, -66, -60},          {960, 540, 8, true, false, 0.8450704f, -74, -42},
    {960, 640, 9, false, false, 1.0f, 0, 0},              {640, 480, 10, false, false, 0.6666667f, -107, -53},
    {640, 360, 11, true, false, 0.5625f, -139.5f, -79},   {1024, 600, 12, true, false, 0.9014084f, -50.5f, -18},
    {1024, 552, 13, true, false, 0.8625f, -48, -38},      {1024, 768, 14, false, false, 1.0f, 0, 0},
    {1024, 480, 15, true, false, 0.75f, -42, -60},        {2048, 1536, 16, false, false, 1.0f, 0, 0},
    {800, 480, 17, true, false, 0.7042254f, -118, -55},   {854, 480, 18, true, false, 0.75f, -106, -60},
    {1280, 800, 19, true, false, 1.1267606f, 81, 90},     {1280, 768, 20, true, false, 1.1267606f, 81, 72},
    {1280, 720, 21, true, false, 1.1267606f, 81, 45},     {800, 600, 22, false, false, 0.8333333f, -66, -20},
    {720, 480, 23, false, false, 0.75f, -90, -60},        {1196, 720, 24, true, false, 1.0528169f, 32, 43},
    {1136, 640, 25, true, true, 1.0f, 0, 0},
};

class SizeAdapterTest : public ::testing::Test {
protected:
    void TearDown() override { CPlatfromSizeAdapter::purge(); }
};

TEST_F(SizeAdapterTest, EveryPresetSizeGetsItsRow)
{
    for (const PresetRow& row : kRows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        // Calling initWithScreenSize again without a purge replaces the shared adapter. Every row,
        // even the smallest, expects hdArt to be true.
        ASSERT_TRUE(CPlatfromSizeAdapter::initWithScreenSize(row.width, row.height));
        const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
        EXPECT_EQ(CPlatfromSizeAdapter::resolutionCode(), row.code);
        EXPECT_EQ(adapter->designSize.width, row.wide ? 1136.0f : 960.0f);
        EXPECT_EQ(adapter->designSize.height, 640.0f);
        EXPECT_EQ(adapter->sideMargin.width, row.wide ? 88.0f : 0.0f);
        EXPECT_TRUE(adapter->hdArt);
        EXPECT_EQ(adapter->fillsScreen, row.fills);
        EXPECT_FLOAT_EQ(adapter->scale, row.scale);
        EXPECT_FLOAT_EQ(adapter->offset.x, row.offsetX);
        EXPECT_FLOAT_EQ(adapter->offset.y, row.offsetY);
        EXPECT_EQ(adapter->screenSize.width, static_cast<float>(row.width));
    }
}

// 1334 x 750 is not a preset. Its scale of 1.171875 equals 750 / 640.
TEST_F(SizeAdapterTest, UnknownSizesGetTheGenericFitAndOneLogLine)
{
    testing::internal::CaptureStdout();
    CPlatfromSizeAdapter::initWithScreenSize(1334, 750);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("not Support Display resolution ratio : 1334.00 - 750.00"), std::string::npos);
    // Searching again from just after the first match must find nothing, so the message is logged
    // only once.
    EXPECT_EQ(log.find("not Support", log.find("not Support") + 1), std::string::npos);

    const CPlatfromSizeAdapter* wide = CPlatfromSizeAdapter::sharedAdapter();
    EXPECT_EQ(CPlatfromSizeAdapter::resolutionCode(), 0);
    EXPECT_EQ(wide->designSize.width, 1136.0f);
    EXPECT_EQ(wide->sideMargin.width, 88.0f);
    EXPECT_FALSE(wide->fillsScreen);
    EXPECT_FLOAT_EQ(wide->scale, 1.171875f);
    EXPECT_NEAR(wide->offset.x, 116.02, 0.01);
    EXPECT_NEAR(wide->offset.y, 64.45, 0.01);

    // For 600 x 480, the scale of 0.625 equals 600 / 960. This narrow screen falls back to the 960
    // design with no side margin.
    CPlatfromSizeAdapter::initWithScreenSize(600, 480);
    const CPlatfromSizeAdapter* narrow = CPlatfromSizeAdapter::sharedAdapter();
    EXPECT_EQ(narrow->designSize.width, 960.0f);
    EXPECT_EQ(narrow->sideMargin.width, 0.0f);
    EXPECT_TRUE(narrow->hdArt);
    EXPECT_FLOAT_EQ(narrow->scale, 0.625f);
    EXPECT_FLOAT_EQ(narrow->offset.x, -112.5f);
    EXPECT_FLOAT_EQ(narrow->offset.y, -50.0f);
}

// A code needs both sides to match: 960 x 641 and the rotated 640 x 960 both give 0.
TEST_F(SizeAdapterTest, SameWidthOtherHeightIsAnotherCode)
{
    EXPECT_EQ(CPlatfromSizeAdapter::codeForSize(960, 641), 0);
    EXPECT_EQ(CPlatfromSizeAdapter::codeForSize(640, 960), 0);
    EXPECT_EQ(CPlatfromSizeAdapter::codeForSize(1280, 720), 21);
}

// A zero side makes init return true but leaves the current adapter and its code unchanged. After
// a purge, 0 x 0 makes the adapter for code 3, the 480 x 320 preset.
TEST_F(SizeAdapterTest, ZeroSideKeepsTheCurrentAdapter)
{
    CPlatfromSizeAdapter::initWithScreenSize(1136, 640);
    const CPlatfromSizeAdapter* before = CPlatfromSizeAdapter::sharedAdapter();
    EXPECT_TRUE(CPlatfromSizeAdapter::initWithScreenSize(0, 640));
    EXPECT_TRUE(CPlatfromSizeAdapter::initWithScreenSize(1136, 0));
    EXPECT_EQ(CPlatfromSizeAdapter::sharedAdapter(), before);
    EXPECT_EQ(CPlatfromSizeAdapter::resolutionCode(), 25);
    EXPECT_TRUE(std::isfinite(before->scale));

    CPlatfromSizeAdapter::purge();
    EXPECT_TRUE(CPlatfromSizeAdapter::initWithScreenSize(0, 0));
    EXPECT_EQ(CPlatfromSizeAdapter::resolutionCode(), 3);
}

// Reading the shared adapter before any init gives the 480 x 320 preset: scale 0.5 and code 3.
TEST_F(SizeAdapterTest, ReaderBeforeStartUpGetsTheSmallPreset)
{
    EXPECT_EQ(CPlatfromSizeAdapter::sharedAdapter()->scale, 0.5f);
    EXPECT_EQ(CPlatfromSizeAdapter::resolutionCode(), 3);
}

class AdaptLayerTest : public ScreensTest {};

// On the tablets the scale is width / 960 and the anchor moves to the origin, with x set to 0. y
// is half the height left over after scaling 640: (768 - 640 x 1024 / 960) / 2 is about 42.67. The
// other sizes keep their anchor and add the table's offset to the position, for example (10 - 139,
// 20 - 74) at 480 x 288. At 960 x 640 the node is left as it was.
TEST_F(AdaptLayerTest, TabletsFillTheWidthOthersTakeScaleAndOffset)
{
    startDirector(960, 640);
    struct Case {
        int width;
        int height;
        float scale;
        float x;
        float y;
        bool anchoredAtOrigin;
    } cases[] = {
        {1024, 768, 1024.0f / 960.0f, 0.0f, 42.67f, true},
        {2048, 1536, 2048.0f / 960.0f, 0.0f, 85.34f, true},
        {480, 288, 0.4225352f, 10.0f - 139.0f, 20.0f - 74.0f, false},
        {960, 640, 1.0f, 10.0f, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width));
        CPlatfromSizeAdapter::initWithScreenSize(c.width, c.height);
        kestrel::KSNode* node = kestrel::KSNode::create();
        node->setAnchorPoint(kestrel::KSPoint(0.5f, 0.5f));
        node->setPosition(kestrel::KSPoint(10.0f, 20.0f));
        CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(node);
        EXPECT_FLOAT_EQ(node->getScale(), c.scale);
        EXPECT_FLOAT_EQ(node->getPosition().x, c.x);
        EXPECT_FLOAT_EQ(node->getPosition().y, c.y);
        EXPECT_EQ(node->getAnchorPoint().x == 0.0f, c.anchoredAtOrigin);
    }
}

} // namespace
