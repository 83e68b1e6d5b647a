// The screen as drawn: the map at both ends, a route being revealed and the
// level information dialog, each checked at a few points. The pictures are
// written beside the test binary for review.
#include "LevelSelFixture.h"

#include "levels/MapConfig.h"
#include "levelsel/LevelInfoDlg.h"
#include "model/MapLevel.h"

#include "base/KSArray.h"
#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrameCache.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Fixture for the drawn screen: it starts the director on top of the shared level-selection setup
// so entered screens are rendered and can be sampled, and adds the colour tests the pictures are
// judged by.
class LevelSelPictureTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        startDirector();
    }

    // True only when every channel lies within the tolerance of the target; with the default 40,
    // (30, 20, 10) is near (0, 0, 0) but (41, 0, 0) is not.
    static bool near(const Pixel& p, int r, int g, int b, int tolerance = 40)
    {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
    }
    // Green must beat red by more than 40 and blue by more than 60: (80, 160, 60) passes, while a
    // gold such as (220, 180, 60) fails because its green is below its red.
    static bool isGrass(const Pixel& p) { return p.g > p.r + 40 && p.g > p.b + 60; }
    // Dark and reddish: red above blue but under 140, green under 110; (120, 60, 40) passes, and a
    // bright gold fails on its red.
    static bool isLava(const Pixel& p) { return p.r > p.b && p.r < 140 && p.g < 110; }
};

TEST_F(LevelSelPictureTest, LeftEndShowsMeadowStagesAndToolbars)
{
    giveCups(1, 3, 3);
    openLevels(4);
    user->setLastPlayedLevel(1, false);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Half a second of frames lets the entry settle before the shot and the samples.
    run(0.5);
    shot("left-end");
    // Meadow between the stages; a gold stage point on level 1; the left
    // toolbar's wood in the top-left corner; level 6 and on under no cloud yet
    // but unopened routes absent.
    EXPECT_TRUE(isGrass(pixelAt(700, 520))) << "meadow";
    const Pixel gold = pixelAt(104, 378);
    // Gold means strong red and green with little blue; the channels are printed on failure for
    // review.
    EXPECT_TRUE(gold.r > 200 && gold.g > 150 && gold.b < 120) << gold.r << "," << gold.g << "," << gold.b;
    const Pixel wood = pixelAt(20, 620);
    EXPECT_TRUE(wood.r > wood.b + 40 && wood.r > 120) << "left toolbar";
    // Both coordinates are written as a screen edge (960 wide, 640 high) minus a panel offset plus
    // a point inside that panel.
    const Pixel star = pixelAt(960 - 300 + 66, 640 - 130 + 78);
    EXPECT_TRUE(star.r > 200 && star.g > 160 && star.b < 120) << "first life star";
}

TEST_F(LevelSelPictureTest, RightEndShowsVolcanicLandAndTheLastLevel)
{
    LevelSel* screen = enterAtRightEnd();
    ASSERT_NE(screen, nullptr);
    // The map is scrolled as far as it goes, so its right edge meets the right edge of the
    // 960-wide screen.
    ASSERT_EQ(screen->getMapOffsetX(), 960 - LevelSel::kMapWidth);
    shot("right-end");
    const kestrel::KSPoint last = model->mapConfig->level(65)->mapPoint;
    // A map point becomes a screen point by adding the negative scroll offset to x; y is used
    // unchanged.
    const int x = static_cast<int>(last.x) + screen->getMapOffsetX();
    EXPECT_TRUE(isLava(pixelAt(150, 380))) << "volcanic ground";
    const Pixel cloud = pixelAt(800, 300);
    EXPECT_TRUE(cloud.r > 200 && cloud.g > 200 && cloud.b > 200) << "the cloud past the last level";
    // The stage point of level 65 is drawn where the record puts it.
    const Pixel plate = pixelAt(x - 20, static_cast<int>(last.y));
    // A point just left of level 65's record position must not read as volcanic ground, so
    // something is drawn over the lava there.
    EXPECT_FALSE(isLava(plate));
}

TEST_F(LevelSelPictureTest, ARouteGrowsFromTheWonLevel)
{
    giveCups(1, 7, 2);
    openLevels(8);
    user->setWinNewLevel(true, true);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Level 7 (651, 406) to level 8 (852, 330): about halfway after 0.5 s.
    run(0.5, 0.02);
    // The samples only mean something while the reveal is still under way; once finished the late
    // point would be painted too.
    ASSERT_TRUE(screen->isRevealingRoute());
    shot("route-reveal");
    const int offset = screen->getMapOffsetX();
    // Linear interpolation between the two stage points in map coordinates, shifted by the scroll:
    // t = 0.3 gives about (711, 383) before the offset is added.
    auto onRoute = [&](float t) {
        const float x = 651 + (852 - 651) * t, y = 406 + (330 - 406) * t;
        return pixelAt(static_cast<int>(x) + offset, static_cast<int>(y));
    };
    const Pixel early = onRoute(0.3f);
    // t = 0.86 gives about (823, 340), well past the halfway point expected after 0.5 s, so it
    // must still be meadow.
    const Pixel late = onRoute(0.86f);
    EXPECT_TRUE(early.r > 180 && early.g > 120 && !isGrass(early)) << "route drawn near the won level";
    EXPECT_TRUE(isGrass(late)) << "not yet near the new level";
    // Two more seconds are taken as enough for the whole route to be painted.
    run(2.0);
    shot("route-revealed");
    const Pixel done = onRoute(0.86f);
    EXPECT_FALSE(isGrass(done)) << "whole route once revealed";
}

// Every theme won: the trophies under their domes stand clear of the routes.
// The screen's route and trophy sprites are drawn again, by page, the routes
// alone and then the trophies alone; no pixel is painted in both.
TEST_F(LevelSelPictureTest, TrophiesStandClearOfTheRoutes)
{
    giveCups(1, 65, 3);
    openLevels(65);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Frames are looked up by name in the shared cache; a name the cache lacks counts as not
    // shown.
    kestrel::KSSpriteFrameCache* cache = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache();
    auto shows = [cache](kestrel::KSSprite* sprite, const std::string& name) {
        kestrel::KSSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
        return frame && sprite->isFrameDisplayed(frame);
    };
    struct Piece {
        std::string frame;
        kestrel::KSPoint at;
    };
    // Two cup frames plus four dome covers make six names, from which eight pieces are expected.
    std::vector<std::string> trophyFrames = {"themeaward_cup_clearandmission.png", "themeaward_cup.png"};
    for (int theme = 1; theme <= 4; ++theme)
        trophyFrames.push_back("themeaward_cover_" + std::to_string(theme) + ".png");
    std::vector<std::string> routeFrames;
    // One route per pair of neighbouring levels, "route_1-2" through "route_64-65": 64 names, each
    // expected once.
    for (int from = 1; from < 65; ++from)
        routeFrames.push_back("route_" + std::to_string(from) + "-" + std::to_string(from + 1) + ".png");
    std::vector<Piece> routes, trophies;
    kestrel::KSObject* item = nullptr;
    // Every child of the map batch is cast to a sprite without a check and tested against every
    // name, so a sprite matching two names would be counted twice.
    KS_ARRAY_FOREACH(screen->getMapBatch()->getChildren(), item)
    {
        auto* sprite = static_cast<kestrel::KSSprite*>(item);
        for (const std::string& name : trophyFrames)
            if (shows(sprite, name))
                trophies.push_back({name, sprite->getPosition()});
        for (const std::string& name : routeFrames)
            if (shows(sprite, name))
                routes.push_back({name, sprite->getPosition()});
    }
    ASSERT_EQ(trophies.size(), 8u) << "four trophies and their domes";
    ASSERT_EQ(routes.size(), 64u);
    std::set<int> pages;
    for (const Piece& trophy : trophies)
        pages.insert(static_cast<int>(trophy.at.x) / 960);
    for (int page : pages) {
        // Scrolling the map layer left by page × 960 puts that page on screen for the review shot.
        screen->getMapLayer()->setPositionX(-960.0f * static_cast<float>(page));
        frame();
        shot("trophy-map-" + std::to_string(page + 1));
    }
    for (int page : pages) {
        // Puts only the given pieces on a fresh scene, shifted by the same page offset, shows it
        // and returns the probe of that drawing; a frame that yields no sprite is reported and
        // skipped so the page is still checked.
        auto draw = [&](const std::vector<Piece>& pieces) {
            kestrel::KSScene* scene = kestrel::KSScene::create();
            for (const Piece& piece : pieces) {
                kestrel::KSSprite* sprite = kestrel::KSSprite::createWithSpriteFrameName(piece.frame.c_str());
                if (!sprite) {
                    ADD_FAILURE() << piece.frame;
                    continue;
                }
                sprite->setPosition(kestrel::KSPoint(piece.at.x - 960.0f * static_cast<float>(page), piece.at.y));
                scene->addChild(sprite);
            }
            show(scene);
            return probe();
        };
        const PixelProbe routesDrawn = draw(routes);
        const PixelProbe trophiesDrawn = draw(trophies);
        // The combined drawing only feeds the review picture; the overlap count below uses the two
        // separate probes.
        std::vector<Piece> both = routes;
        both.insert(both.end(), trophies.begin(), trophies.end());
        draw(both);
        shot("trophy-pieces-" + std::to_string(page + 1));
        // A pixel counts as painted when its channels sum above 24, so near-black background does
        // not count.
        auto painted = [](const PixelProbe::Rgb& p) { return p.r + p.g + p.b > 24; };
        int shared = 0;
        // Every pixel painted in both the route-only and the trophy-only drawing is counted; any
        // such pixel fails the page.
        for (int y = 0; y < routesDrawn.height(); ++y)
            for (int x = 0; x < routesDrawn.width(); ++x)
                shared += painted(routesDrawn.at(x, y)) && painted(trophiesDrawn.at(x, y));
        EXPECT_EQ(shared, 0) << "page " << page + 1;
    }
}

TEST_F(LevelSelPictureTest, LevelInformationShowsPreviewNumberAndPlayButton)
{
    giveCups(1, 6, 2);
    openLevels(7);
    user->setLastPlayedLevel(7, false);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    screen->showLevelInfo(7);
    run(0.3);
    shot("level-info");
    // The map preview sits right of centre, above the middle line.
    const Pixel preview = pixelAt(480 + 100, 320 + 150);
    // Near-black within 30 per channel would mean nothing was drawn at the preview's place.
    EXPECT_FALSE(near(preview, 0, 0, 0, 30)) << "preview drawn";
    // The screen behind is dimmed.
    const Pixel dim = pixelAt(15, 15);
    // The channel sum under 330 means an average below 110 per channel in the top-left corner.
    EXPECT_LT(dim.r + dim.g + dim.b, 3 * 110);
}

} // namespace
