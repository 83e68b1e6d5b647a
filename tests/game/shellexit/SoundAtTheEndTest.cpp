// The game binary closes its sound device before it ends: left open, the
// audio library's mixer threads run on into its exit handler, where they race
// the leak checker's stop of every thread.
#include "KsGameRun.h"
#include "KsTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::string kResources = KS_RESOURCE_DIR;

TEST(SoundAtTheEnd, TheSoundDeviceIsClosedBeforeTheProgramEnds)
{
    if (!std::filesystem::exists(kResources + "/settings.json"))
        GTEST_SKIP() << "no generated resources in " << kResources;
    const struct {
        const char* name;
        const char* arguments;
    } cases[] = {
        {"launch and comic with their music", "--frames 200"},
        {"a battle with its effects", "--level 1 --frames 900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KsTempDir folder;
        const KsGameRun run = ksRunGame(VANTOREL_EXECUTABLE,
                                        std::string("--headless ") + c.arguments + " --resources '" + kResources +
                                            "' --data-dir data",
                                        folder.path());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("device not closed"), std::string::npos) << run.output;
    }
}

} // namespace
