// A screen test's picture against the game program's own screenshot of the
// same screen: screen tests start as the game starts, so they blend, scale
// and place everything as the player sees it.
#include "../ScreenTestBase.h"

#include "KsGameRun.h"
#include "KsTempDir.h"
#include "screens/Loading.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// From the launch through the comic to the main menu, whose buttons, clouds
// and title have soft, half-transparent edges.
const char* const kToMainMenu = "wait 2.7\n"
                                "expect-scene comic\n"
                                "wait 12\n"
                                "tap 480 320\n"
                                "wait 0.5\n"
                                "expect-scene main-menu\n"
                                "shot main.png\n";

class GamePictureTest : public ScreenTest {};

TEST_F(GamePictureTest, TheMainMenuOfATestIsTheGameProgramsMainMenu)
{
    KsTempDir program;
    const std::string script = program.file("to-main-menu.script");
    std::ofstream(script) << kToMainMenu;
    const KsGameRun run = ksRunGame(VANTOREL_EXECUTABLE, "--headless --size 960x640 --script '" + script +
                                                             "' --resources '" KS_RESOURCE_DIR "' --data-dir data",
                                    program.path());
    ASSERT_EQ(run.status, 0) << run.output;

    startScreens(960, 640);
    show(Loading::launchScene(1));
    player().setShotFolder(dataFile(""));
    play(kToMainMenu);

    const PixelProbe game = PixelProbe::fromPng(program.file("main.png"));
    const PixelProbe test = PixelProbe::fromPng(dataFile("main.png"));
    ASSERT_TRUE(game.valid() && test.valid());
    ASSERT_EQ(test.width(), game.width());
    ASSERT_EQ(test.height(), game.height());
    int apart = 0, worst = 0;
    for (int y = 0; y < game.height(); ++y)
        for (int x = 0; x < game.width(); ++x) {
            const PixelProbe::Rgb a = game.at(x, y), b = test.at(x, y);
            const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, difference);
            apart += difference > 2 ? 1 : 0;
        }
    EXPECT_EQ(apart, 0) << "pixels apart; the largest difference " << worst;
}

} // namespace
