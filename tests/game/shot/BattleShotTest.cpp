// The game binary opens a battle from the command line and draws it.
#include "KsGameRun.h"
#include "KsTempDir.h"

#include "platform/KSImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace kestrel;

namespace {

const std::string kResources = KS_RESOURCE_DIR;

int runGame(const std::string& arguments, const std::string& folder = ".")
{
    return ksRunGame(VANTOREL_EXECUTABLE, arguments, folder).status;
}

struct Rgb {
    int r, g, b;
};

// Top-left origin, as the picture is stored.
Rgb pixel(KSImage& image, int x, int y)
{
    const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

// Design point, origin bottom left.
Rgb designPixel(KSImage& image, int x, int y) { return pixel(image, x, 640 - y); }

// Some pixel of the design rectangle differs between the two pictures.
bool differs(KSImage& a, KSImage& b, int left, int bottom, int width, int height)
{
    for (int y = bottom; y < bottom + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const Rgb p = designPixel(a, x, y), q = designPixel(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                return true;
        }
    return false;
}

bool isWood(const Rgb& c) { return c.r > c.g && c.g > c.b && c.r > 90 && c.r < 230 && c.b < 120; }
bool isGrass(const Rgb& c) { return c.g > c.r && c.g > c.b && c.g > 120; }
bool isSand(const Rgb& c) { return c.r > 200 && c.g > 170 && c.b > 110 && c.b < 200; }

} // namespace

TEST(BattleShot, AfterTenSecondsTheBarsThePathAndNoShade)
{
    if (!std::filesystem::exists(kResources + "/Themes/Maps/BG01.tmx"))
        GTEST_SKIP() << "no generated resources in " << kResources;
    KsTempDir data;
    const std::string shot = data.path() + "/battle.png";
    const std::string folders = " --resources '" + kResources + "' --data-dir '" + data.path() + "'";
    // Level 1 opens with the tutorial and level 3 with its new tower's popup;
    // level 9 opens with the countdown.
    ASSERT_EQ(runGame("--level 9 --headless --frames 600 --screenshot '" + shot + "'" + folders), 0);
    KSImage image;
    ASSERT_TRUE(image.initWithImageFile(shot.c_str()));
    ASSERT_EQ(image.getWidth(), 960);
    ASSERT_EQ(image.getHeight(), 640);
    // Top bar between the gold and the wave panel; bottom bar right of the
    // mission icon.
    EXPECT_TRUE(isWood(pixel(image, 300, 20)));
    EXPECT_TRUE(isWood(pixel(image, 600, 620)));
    // The countdown's shade is gone: the grass is bright.
    EXPECT_TRUE(isGrass(pixel(image, 620, 250)));
    // The path's lower run.
    bool sand = false;
    for (int x = 300; x < 380 && !sand; x += 4)
        for (int y = 450; y < 480 && !sand; y += 2)
            sand = isSand(pixel(image, x, y));
    EXPECT_TRUE(sand);
}

TEST(BattleShot, ALevelOutsideTheTableIsAnErrorOnTheCommandLine)
{
    for (const char* level : {"0", "66", "x", "-3"})
        EXPECT_EQ(runGame(std::string("--level ") + level + " --headless --frames 1"), 2) << level;
}

// Level 1 as a newcomer plays it, by the screen script beside this test: the
// first visit's popup closed, the countdown, a tower built with two taps, its
// kills paying gold, the upgrade paid and the sale taking the tower away.
TEST(BattleShot, LevelOnePlayedWithTaps)
{
    if (!std::filesystem::exists(kResources + "/Themes/Maps/BG01.tmx"))
        GTEST_SKIP() << "no generated resources in " << kResources;
    KsTempDir folder;
    ASSERT_EQ(runGame("--level 1 --headless --script '" LEVEL_ONE_SCRIPT "' --resources '" + kResources +
                          "' --data-dir data",
                      folder.path()),
              0);
    auto load = [&](const char* name, KSImage& image) {
        return image.initWithImageFile((folder.path() + "/" + name).c_str()) && image.getWidth() == 960 &&
               image.getHeight() == 640;
    };
    KSImage ready, menu, built, fired, upgraded, sold;
    ASSERT_TRUE(load("ready.png", ready) && load("menu.png", menu) && load("built.png", built) &&
                load("fired.png", fired) && load("upgraded.png", upgraded) && load("sold.png", sold));
    // The gold label, the build site's tile and the menu icon above it.
    const int gold[] = {90, 596, 80, 30};
    const int tile[] = {240, 280, 60, 40};
    EXPECT_TRUE(isGrass(designPixel(ready, 255, 300)));
    EXPECT_TRUE(differs(ready, menu, 250, 390, 40, 20));
    EXPECT_FALSE(isGrass(designPixel(built, 255, 300)));
    EXPECT_TRUE(differs(ready, built, gold[0], gold[1], gold[2], gold[3]));
    // Nothing was bought between these two pictures: the gold came from kills.
    EXPECT_TRUE(differs(built, fired, gold[0], gold[1], gold[2], gold[3]));
    EXPECT_TRUE(differs(fired, upgraded, gold[0], gold[1], gold[2], gold[3]));
    EXPECT_TRUE(differs(fired, upgraded, tile[0], tile[1], tile[2], tile[3]));
    EXPECT_TRUE(isGrass(designPixel(sold, 255, 300)));
    EXPECT_TRUE(isGrass(designPixel(sold, 285, 300)));
}

// A script draws only the frames its shots read: the closing line tells the
// frames stepped from those drawn.
TEST(BattleShot, TheClosingLineCountsFramesSteppedAndDrawnApart)
{
    if (!std::filesystem::exists(kResources + "/Themes/Maps/BG01.tmx"))
        GTEST_SKIP() << "no generated resources in " << kResources;
    KsTempDir folder;
    std::ofstream(folder.file("second.script")) << "wait 1\n";
    const KsGameRun run = ksRunGame(VANTOREL_EXECUTABLE,
                                    "--level 9 --headless --script second.script --resources '" + kResources +
                                        "' --data-dir data",
                                    folder.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("director: 61 frames stepped, 2 drawn,"), std::string::npos) << run.output;
}
