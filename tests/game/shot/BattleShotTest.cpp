// The game binary opens a battle from the command line and draws it.
#include "KsTempDir.h"

#include "platform/KSImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kestrel;

namespace {

const std::string kResources = KS_RESOURCE_DIR;

int runGame(const std::string& arguments)
{
    const std::string command = std::string("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy '") + VANTOREL_EXECUTABLE +
                                "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    // Level 1 first introduces its tower in a popup; level 3 opens with the countdown.
    ASSERT_EQ(runGame("--level 3 --headless --frames 600 --screenshot '" + shot + "'" + folders), 0);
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
