// The game program over a damaged resource folder: it stops at once with a
// non-zero status and a line on standard error that names the cause.
#include "KsTempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

const std::string kResources = KS_RESOURCE_DIR;

// This prefix marks the start-up failure line on standard error; runGame keeps only the text after
// it as the cause.
constexpr const char* kFailure = "vantorel: start-up failed: ";

struct GameRun {
    // Stays -1 when the program did not exit normally, for example when it was killed by a signal.
    int status = -1;
    std::string errors;
    // The cause on the failure line.
    std::string failure;
    // Kept so the expected messages can put this path in place of {data}.
    std::string dataFolder;
};

class DamagedResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kResources + "/settings.json"))
            GTEST_SKIP() << "no generated resources in " << kResources;
    }

    // A resource folder of links to the generated files, so one file can be
    // damaged without copying the rest.
    std::string mirrorResources()
    {
        // Directories are recreated and every file becomes a symlink to the generated original.
        const std::string root = m_work.file("Resources");
        fs::create_directories(root);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kResources)) {
            const fs::path target = fs::path(root) / fs::relative(entry.path(), kResources);
            if (entry.is_directory())
                fs::create_directories(target);
            else
                fs::create_symlink(entry.path(), target);
        }
        return root;
    }
    static void replace(const std::string& path, const std::string& bytes)
    {
        // The link is removed first. Writing through it would change the generated original that
        // every other case mirrors.
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs the game over the resources with a data folder of its own, whose
    // settings.json holds dataSettings when given.
    GameRun runGame(const std::string& resources, const std::string& dataSettings = std::string())
    {
        // A new data folder for each run, so settings from one case never reach the next.
        KsTempDir data;
        if (!dataSettings.empty())
            std::ofstream(data.file("settings.json")) << dataSettings;
        const std::string errors = m_work.file("stderr.txt");
        // The environment picks null audio and dummy video drivers and turns off leak detection.
        // Standard output is dropped, and standard error goes to one file that each run
        // overwrites.
        const std::string command = std::string("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '") +
                                    VANTOREL_EXECUTABLE + "' --headless --frames 2 --resources '" + resources +
                                    "' --data-dir '" + data.path() + "' >/dev/null 2>'" + errors + "'";
        GameRun run;
        run.dataFolder = data.path();
        const int status = std::system(command.c_str());
        // std::system returns a wait status; only a normal exit gives a real code.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors);
        std::string line;
        while (std::getline(in, line)) {
            run.errors += line + "\n";
            // A prefix test. If several lines match, the last one sets the cause.
            if (line.rfind(kFailure, 0) == 0)
                run.failure = line.substr(std::string(kFailure).size());
        }
        return run;
    }

    KsTempDir m_work;
};

TEST_F(DamagedResourcesTest, StartsOnTheGeneratedFolder)
{
    const GameRun run = runGame(mirrorResources());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("start-up failed"), std::string::npos) << run.errors;
}

TEST_F(DamagedResourcesTest, EachDamageStopsTheStartNamingItsCause)
{
    struct Case {
        const char* what;
        const char* file; // relative to the resource folder; null: the folder goes
        const char* bytes; // null: the file is removed
        const char* dataSettings; // the data folder's settings.json, or null
        std::string named; // "{resources}" and "{data}" stand for the folders
    };
    const Case cases[] = {
        {"garbled common texture", "Themes/Items/Common01-hd.pvr.ksz", "KSZp not really", nullptr,
         "Common01-hd.plist or its texture is missing or damaged"},
        {"missing common sheet", "Themes/Items/Common01-hd.plist", nullptr, nullptr,
         "Common01-hd.plist or its texture is missing or damaged"},
        {"settings not JSON", "settings.json", "{\"textureKey\": [", nullptr,
         "the settings file {resources}/settings.json is not valid JSON: line 1, column 17: syntax error"},
        {"settings without a texture key", "settings.json", "{\"storeKey\": [1, 2, 3, 4]}", nullptr,
         "no texture key \"textureKey\" is set in {resources}/settings.json, so Themes/Items/Common01-hd.pvr.ksz "
         "cannot be read"},
        {"malformed texture key", "settings.json", "{\"textureKey\": [1, 2]}", nullptr,
         "the texture key \"textureKey\" in {resources}/settings.json is malformed"},
        {"wrong texture key in the data folder", "settings.json", nullptr,
         "{\"textureKey\": [\"0x1\", \"0x2\", \"0x3\", \"0x4\"]}",
         "the texture key \"textureKey\" in {data}/settings.json is wrong: it does not open "
         "Themes/Items/Common01-hd.pvr.ksz, which the key in {resources}/settings.json opens"},
        {"no resource folder", nullptr, nullptr, nullptr, "the resource folder {resources}/ does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's mirror is removed, so each case damages a fresh copy.
        fs::remove_all(m_work.file("Resources"));
        std::string resources = mirrorResources();
        // With no file, the whole folder goes. With no bytes and no data settings, the file is
        // removed. With bytes, the file is replaced. Data settings alone, as in the wrong-key
        // case, leave the resources untouched.
        if (!c.file) {
            fs::remove_all(resources);
        } else if (!c.bytes && !c.dataSettings) {
            fs::remove(resources + "/" + c.file);
        } else if (c.bytes) {
            replace(resources + "/" + c.file, c.bytes);
        }
        const GameRun run = runGame(resources, c.dataSettings ? c.dataSettings : "");
        std::string named = c.named;
        for (const auto& [mark, folder] : {std::pair<std::string, std::string>{"{resources}", resources},
                                           std::pair<std::string, std::string>{"{data}", run.dataFolder}}) {
            // Only the first occurrence of each mark is replaced. For example,
            // "{resources}/settings.json" becomes the mirror's path followed by "/settings.json".
            const size_t at = named.find(mark);
            if (at != std::string::npos)
                named.replace(at, mark.size(), folder);
        }
        EXPECT_EQ(run.status, 1);
        // A substring match, so the cause may carry more text around the expected wording.
        EXPECT_NE(run.failure.find(named), std::string::npos) << run.errors;
    }
}

} // namespace
