// The stone shop's pages as drawn at three screen shapes: neither page
// covers the player's gem row that the panel's background carries.
#include "ShopFixture.h"
#include "../ScreenShape.h"

#include "platform/KSScreenshot.h"

#include <string>
#include <vector>

using namespace kestrel;

namespace {

// The row around the gem counter in design points: "我的宝石" and the
// counter's slot.
constexpr int kRowLeft = 190;
constexpr int kRowRight = 630;
constexpr int kRowBottom = 430;
constexpr int kRowTop = 482;

class StoneShopLayoutTest : public ShopTest, public testing::WithParamInterface<ScreenShape> {
protected:
    StoneShopLayoutTest()
    {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
    }

    // The gem row's pixels in the frame drawn now.
    std::vector<PixelProbe::Rgb> gemRow()
    {
        frame();
        const PixelProbe drawn = probe();
        std::vector<PixelProbe::Rgb> row;
        for (int y = kRowBottom; y <= kRowTop; ++y)
            for (int x = kRowLeft; x <= kRowRight; ++x)
                row.push_back(drawn.atDesign(static_cast<float>(x), static_cast<float>(y)));
        return row;
    }

    // Every point of the row as drawn with neither page; names the first
    // point a page covers.
    void expectClear(const std::vector<PixelProbe::Rgb>& bare, const std::string& page)
    {
        const std::vector<PixelProbe::Rgb> seen = gemRow();
        ASSERT_EQ(seen.size(), bare.size());
        constexpr int kTolerance = 6;
        const int width = kRowRight - kRowLeft + 1;
        int covered = 0;
        size_t first = 0;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (!PixelProbe::near(seen[i], bare[i], kTolerance) && covered++ == 0)
                first = i;
        }
        EXPECT_EQ(covered, 0) << page << " covers the gem row, first at (" << kRowLeft + first % width << ", "
                              << kRowBottom + first / width << "): " << PixelProbe::hex(seen[first])
                              << " instead of " << PixelProbe::hex(bare[first]);
        KSScreenshot::saveSurfaceToPNG(*surface, "stoneshop-" + page + "-" + std::to_string(screenWidth) + "x" +
                                                     std::to_string(screenHeight) + ".png");
    }
};

TEST_P(StoneShopLayoutTest, NeitherPageCoversTheGemRow)
{
    OnlineConfig::shared()->setValue("ShowPhoneADWall3", "1");
    prepare(10, 1234);
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    StoneShop* panel = shop->getStoneShop();
    ASSERT_NE(panel, nullptr);
    // The shop's "+" slides the stone shop in.
    play("tap 169 546\nwait 0.6");
    ASSERT_NEAR(panel->getPosition().y, 0.0f, 0.01f);
    ASSERT_NE(panel->getFreePage(), nullptr);

    panel->getBuyPage()->setVisible(false);
    const std::vector<PixelProbe::Rgb> bare = gemRow();
    panel->getBuyPage()->setVisible(true);
    expectClear(bare, "buy");

    play("tap 530 576\nwait 0.3");
    ASSERT_TRUE(panel->getFreePage()->isVisible());
    ASSERT_FALSE(panel->getBuyPage()->isVisible());
    expectClear(bare, "free");
}

INSTANTIATE_TEST_SUITE_P(Shapes, StoneShopLayoutTest, allScreenShapes(), screenShapeName);

} // namespace
