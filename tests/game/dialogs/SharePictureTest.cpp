// The pictures that shares post ("game.jpg") on screens of three shapes:
// level selection's (the theme award, the lucky wheel) and the battle's.
#include "DialogsFixture.h"

#include "dialogs/RouletteDlg.h"

#include "platform/KSImage.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {

struct ScreenShape {
    int width;
    int height;
};

class SharePictureTest : public DialogsTest, public ::testing::WithParamInterface<ScreenShape> {
protected:
    SharePictureTest()
    {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
    }

    // The saved picture is the design area, drawn to its corners: no band of
    // the window beyond it and no part of the design cut off. The picture is
    // then moved beside the test binary for review.
    void expectWholeDesignArea(const std::string& what)
    {
        SCOPED_TRACE(what);
        const std::string path = dataFile("game.jpg");
        KSImage* picture = new KSImage();
        const bool read = picture->initWithImageFile(path.c_str(), kFmtJpg);
        const std::string shape = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        std::rename(path.c_str(), ("share-" + what + "-" + shape + ".jpg").c_str());
        if (!read) {
            picture->release();
            FAIL() << "no picture";
        }
        const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
        const int width = static_cast<int>(picture->getWidth()), height = static_cast<int>(picture->getHeight());
        EXPECT_EQ(width, static_cast<int>(design.width));
        EXPECT_EQ(height, static_cast<int>(design.height));
        for (const auto& [x, y] : {std::pair{4, 4}, std::pair{width - 5, 4}, std::pair{4, height - 5},
                                   std::pair{width - 5, height - 5}}) {
            const unsigned char* p = picture->getData() + (static_cast<size_t>(y) * width + x) * 4u;
            EXPECT_GT(p[0] + p[1] + p[2], 40) << "black at " << x << "," << y;
        }
        picture->release();
    }
};

TEST_P(SharePictureTest, HoldsTheWholeDesignArea)
{
    OnlineConfig::shared()->setValue("RouletteOpen", "1");
    giveCups(1, 20, 3);
    openLevels(21);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    screen->takeScreenshot();
    expectWholeDesignArea("theme-award");

    appHooks.openRoulette(screen);
    auto* wheel = dynamic_cast<RouletteDlg*>(screen->getChildByTag(RouletteDlg::kTag));
    ASSERT_NE(wheel, nullptr);
    frame();
    wheel->takeScreenshot();
    expectWholeDesignArea("wheel");

    ASSERT_NE(startBattle(1), nullptr);
    model->saveScreenshot(false);
    expectWholeDesignArea("battle");
}

INSTANTIATE_TEST_SUITE_P(Shapes, SharePictureTest,
                         ::testing::Values(ScreenShape{960, 640}, ScreenShape{1136, 640}, ScreenShape{1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
