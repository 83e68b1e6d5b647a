/*
 * Tests KSSettings, which merges JSON settings files key by key, and KSAppFolders, which works out
 * the resource and writable folders. The settings tests write one settings.json under resources
 * and one under data; load reads both, and data values replace resource values leaf by leaf.
 * KSSettings also records which file each value came from and which files it skipped as damaged.
 * The folder tests change process-wide state, meaning parsed options and environment variables, so
 * each ends with KSAppFolders::reset and restores what it changed.
 */
#include "SupportTestEnvironment.h"

#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "support/KSSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using kestrel::KSAppFolders;
using kestrel::KSSettings;

namespace {

TEST(KSSettingsTest, WritableCopyOverridesTheResourceFileKeyByKey)
{
    SupportTestEnvironment env;
    SupportTestEnvironment::writeFile(env.resources().file("settings.json"),
                                      R"({"a": 1, "service": {"url": "http://x", "key": "k"}, "flag": true})");
    SupportTestEnvironment::writeFile(env.data().file("settings.json"), R"({"a": 2, "service": {"key": "own"}})");
    // Nested objects merge per leaf: the data copy replaces "a" and "service.key", while
    // "service.url" and "flag" still come from the resource copy.
    KSSettings settings;
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.getInteger("a"), 2);
    EXPECT_EQ(settings.getString("service.url"), "http://x");
    EXPECT_EQ(settings.getString("service.key"), "own");
    EXPECT_TRUE(settings.getBool("flag"));
    // Wrong types and missing keys give the fallback.
    EXPECT_EQ(settings.getString("a", "fb"), "fb");
    EXPECT_EQ(settings.getInteger("service", 5), 5);
    EXPECT_EQ(settings.getInteger("service.url.deeper", 6), 6);
    EXPECT_FALSE(settings.has("nothing"));
    // Where each value in effect comes from.
    EXPECT_EQ(settings.sourceOf("a"), env.data().file("settings.json"));
    EXPECT_EQ(settings.sourceOf("service.url"), env.resources().file("settings.json"));
    EXPECT_EQ(settings.sourceOf("nothing"), "");
    // Values loaded from text have no file behind them, so sourceOf reports "" even for a key that
    // a file supplied before.
    settings.loadText(R"({"a": 3})");
    EXPECT_EQ(settings.sourceOf("a"), "");
}

TEST(KSSettingsTest, DamagedFilesAreSkipped)
{
    SupportTestEnvironment env;
    SupportTestEnvironment::writeFile(env.resources().file("settings.json"), R"({"a": 1})");
    // In every case the damaged data copy is skipped. load still returns true with the resource
    // value, readFiles lists only the resource file, and damagedFiles records the data path and a
    // reason. Deep nesting of 100000 brackets is reported as invalid JSON.
    const std::pair<std::string, std::string> damaged[] = {
        {"{\"a\": ", "not valid JSON: line 1, column 7: syntax error"},
        {"[1, 2]", "not a JSON object"},
        {std::string(100000, '['), "not valid JSON"},
    };
    for (const auto& [text, reason] : damaged) {
        SupportTestEnvironment::writeFile(env.data().file("settings.json"), text);
        KSSettings settings;
        EXPECT_TRUE(settings.load());
        EXPECT_EQ(settings.getInteger("a"), 1);
        EXPECT_EQ(settings.readFiles(), std::vector<std::string>{env.resources().file("settings.json")});
        ASSERT_EQ(settings.damagedFiles().size(), 1u);
        EXPECT_EQ(settings.damagedFiles()[0].path, env.data().file("settings.json"));
        // rfind(reason, 0) returns 0 only when the recorded reason starts with the expected text,
        // so any detail after that prefix may vary.
        EXPECT_EQ(settings.damagedFiles()[0].reason.rfind(reason, 0), 0u) << settings.damagedFiles()[0].reason;
    }
}

TEST(KSSettingsTest, Key128Forms)
{
    struct Case {
        const char* json;
        bool ok;
    };
    // getKey128 accepts an array of four items, each a number or a string; "0x" hex strings and
    // decimal strings like "4" both work. A value above 32 bits, a negative number, only three
    // items, text like "4x" or a bare string all fail.
    const Case cases[] = {
        {R"({"k": ["0x1", "0xffffffff", 3, "4"]})", true},
        {R"({"k": ["0x1", "0x100000000", 3, 4]})", false},
        {R"({"k": [1, 2, 3]})", false},
        {R"({"k": [1, 2, 3, -4]})", false},
        {R"({"k": [1, 2, 3, "4x"]})", false},
        {R"({"k": "0x1"})", false},
    };
    for (const Case& c : cases) {
        KSSettings settings;
        ASSERT_TRUE(settings.loadText(c.json));
        // The key starts filled with 9s, so on success the comparison shows that all four words
        // were overwritten.
        uint32_t key[4] = {9, 9, 9, 9};
        EXPECT_EQ(settings.getKey128("k", key), c.ok) << c.json;
        if (c.ok) {
            const uint32_t expected[4] = {1, 0xffffffffu, 3, 4};
            EXPECT_TRUE(std::equal(key, key + 4, expected));
        }
    }
}

TEST(KSSettingsTest, ShippedSettingsHoldBothKeys)
{
    KSSettings settings;
    // Reads the shipped settings file directly by path, so the check applies to the real resource
    // file.
    ASSERT_TRUE(settings.loadFiles({std::string(KS_RESOURCE_DIR) + "/settings.json"}));
    uint32_t key[4];
    EXPECT_TRUE(settings.getKey128("textureKey", key));
    EXPECT_TRUE(settings.getKey128("storeKey", key));
}

TEST(KSAppFoldersTest, CommandLineOptionsAreTakenOut)
{
    // The arguments live in local strings, so argv points at writable buffers, as it would in a
    // real process.
    std::string first = "game", res = "--resources", resDir = "/r", other = "--headless",
                data = "--data-dir=/tmp/ks-folder-test", frames = "--frames", count = "3";
    char* argv[] = {&first[0], &res[0], &resDir[0], &other[0], &data[0], &frames[0], &count[0], nullptr};
    int argc = 7;
    std::string error;
    // "--resources /r" and "--data-dir=..." are taken out and the rest move down. argc drops from
    // 7 to 4 and argv[4] becomes null.
    ASSERT_TRUE(KSAppFolders::parseCommandLine(argc, argv, &error));
    ASSERT_EQ(argc, 4);
    EXPECT_STREQ(argv[1], "--headless");
    EXPECT_STREQ(argv[2], "--frames");
    EXPECT_STREQ(argv[3], "3");
    EXPECT_EQ(argv[4], nullptr);
    // Both folders are reported with a trailing slash added.
    EXPECT_EQ(KSAppFolders::resourceFolder(), "/r/");
    EXPECT_EQ(KSAppFolders::writableFolder(), "/tmp/ks-folder-test/");

    std::string missing = "--data-dir";
    char* bad[] = {&first[0], &missing[0], nullptr};
    argc = 2;
    // --data-dir without a value fails, and the error text names the option.
    EXPECT_FALSE(KSAppFolders::parseCommandLine(argc, bad, &error));
    EXPECT_NE(error.find("--data-dir"), std::string::npos);
    KSAppFolders::reset();
    // Deletes the folder that the parsed --data-dir option pointed to.
    std::system("rm -rf /tmp/ks-folder-test");
}

TEST(KSAppFoldersTest, RelativeWritableFolderIsTakenFromTheCurrentDirectory)
{
    // The file utilities read relative paths from the resource folder: the
    // writable folder's files must not be mistaken for resources.
    KSAppFolders::setWritableFolder("ks-relative-writable");
    // A relative writable folder is made absolute against the current directory and given a
    // trailing slash.
    const std::string folder = KSAppFolders::writableFolder();
    EXPECT_EQ(folder, std::filesystem::current_path().string() + "/ks-relative-writable/");
    KSAppFolders::reset();
    std::filesystem::remove(folder);
}

TEST(KSAppFoldersTest, WritableFolderFollowsXdgAndIsCreated)
{
    // An absolute XDG_DATA_HOME becomes the base of the writable folder, and the folder is created
    // on disk.
    KsTempDir home;
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string restoreXdg = savedXdg ? savedXdg : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    KSAppFolders::reset();
    EXPECT_EQ(KSAppFolders::writableFolder(), home.path() + "/vantorel/");
    EXPECT_TRUE(kestrel::KSFileSystem::shared()->isDirectory(home.path() + "/vantorel"));

    // A relative XDG_DATA_HOME is ignored in favour of HOME/.local/share. reset comes before each
    // read so the folder is worked out again from the changed environment.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* savedHome = std::getenv("HOME");
    const std::string restoreHome = savedHome ? savedHome : "";
    setenv("HOME", home.path().c_str(), 1);
    KSAppFolders::reset();
    EXPECT_EQ(KSAppFolders::writableFolder(), home.path() + "/.local/share/vantorel/");

    setenv("HOME", restoreHome.c_str(), 1);
    if (savedXdg)
        setenv("XDG_DATA_HOME", restoreXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    KSAppFolders::reset();
}

} // namespace
