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

namespace fs = std::filesystem;

namespace {

const std::string kResources = KS_RESOURCE_DIR;

struct GameRun {
    int status = -1;
    std::string errors;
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
        const std::string root = m_work.file("Resources");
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
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }

    GameRun runGame(const std::string& resources)
    {
        KsTempDir data;
        const std::string errors = m_work.file("stderr.txt");
        const std::string command = std::string("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '") +
                                    VANTOREL_EXECUTABLE + "' --headless --frames 2 --resources '" + resources +
                                    "' --data-dir '" + data.path() + "' >/dev/null 2>'" + errors + "'";
        GameRun run;
        const int status = std::system(command.c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        run.errors = text.str();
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
        const char* named;
    };
    const Case cases[] = {
        {"garbled common texture", "Themes/Items/Common01-hd.pvr.ksz", "KSZp not really", "Common01-hd.plist or its texture is missing or damaged"},
        {"missing common sheet", "Themes/Items/Common01-hd.plist", nullptr, "Common01-hd.plist or its texture is missing or damaged"},
        {"damaged settings", "settings.json", "{\"textureKey\": [", "settings.json hold no texture key"},
        {"no resource folder", nullptr, nullptr, "Resources/ does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_work.file("Resources"));
        std::string resources = mirrorResources();
        if (!c.file) {
            fs::remove_all(resources);
        } else if (!c.bytes) {
            fs::remove(resources + "/" + c.file);
        } else {
            replace(resources + "/" + c.file, c.bytes);
        }
        const GameRun run = runGame(resources);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("vantorel: start-up failed: "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
    }
}

} // namespace
