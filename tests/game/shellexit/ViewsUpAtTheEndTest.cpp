// The game binary ends a screen script while a platform service's view is
// up: the services shut down before the hosts they call, so the run exits
// cleanly and the sanitizers stay silent.
#include "KsGameRun.h"
#include "KsTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kResources = KS_RESOURCE_DIR;

// A first start: launch picture, comic, main menu.
const std::string kMainMenu = "wait 14.7\ntap 480 320\nwait 0.5\nexpect-scene main-menu\n";
// Start, the login offer closed by its cross.
const std::string kLevelSelect = kMainMenu + "tap 532 191\nwait 1\ntap 812 513\nwait 3\nexpect-scene level-select\n";
// The toolbar's unlimited lives and their buy picture.
const std::string kBuyUnlimited = kLevelSelect + "tap 800 590\nwait 1\ntap 647 255\n";
// The settings' data page.
const std::string kDataPage = kMainMenu + "tap 207 117\nwait 1\nexpect-scene settings\ntap 478 560\nwait 0.5\n";

struct Case {
    const char* name;
    std::string script;
    // The kind of view up when the script ends.
    const char* view;
};

TEST(ViewsUpAtTheEnd, EachServicesViewLeftUpEndsTheRunCleanly)
{
    if (!std::filesystem::exists(kResources + "/settings.json"))
        GTEST_SKIP() << "no generated resources in " << kResources;
    const Case cases[] = {
        {"store progress note", kBuyUnlimited, "progress"},
        {"store sheet", kBuyUnlimited + "wait 1\n", "store"},
        {"interstitial", kLevelSelect + "wait 1\ndrag 100 320 800 320\nwait 0.5\n", "ad"},
        {"leaderboard", kDataPage + "tap 245 235\n", "gamecenter"},
        // Off, then on again: a sync with its progress note.
        {"cloud sync", kDataPage + "tap 290 470\nwait 0.3\ntap 290 470\n", "progress"},
        // Shop, its gem shop, the free gems: the walls' collection note.
        {"offer walls", kLevelSelect + "tap 160 590\nwait 1\ntap 169 550\nwait 1\ntap 530 575\n", "progress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KsTempDir folder;
        std::ofstream(folder.file("end.script")) << c.script;
        const KsGameRun run = ksRunGame(VANTOREL_EXECUTABLE,
                                        "--headless --script end.script --resources '" + kResources +
                                            "' --data-dir data",
                                        folder.path());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("shell: ") + c.view + " view still up at the end"), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    }
}

} // namespace
