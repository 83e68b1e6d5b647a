/*
 * Tests the save-file reader and writer and the file helpers beside them. A saved record must come
 * out as one line of JSON with sorted keys, enciphered tokens and owner-only permissions, load
 * back to the same values, and turn any damaged input into defaults. Each test works in its own
 * KsTempDir, so no file outlives a test. The helpers are tested too: reading a file with its last
 * byte dropped, creating nested folders, and writing profiles under head/ only for digit-only user
 * ids.
 */
#include "weibo/WeiboDataFile.h"
#include "weibo/WeiboFiles.h"

#include "KsTempDir.h"

#include "support/KSSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Key passed explicitly to the save, load, parse and serialise calls; the settings test loads the
// same four words as hex strings, so files made with either way of passing the key read with the
// other.
const uint32_t kKey[4] = {0x1c8f4a2e, 0xe05b73d9, 0x47a6c1f2, 0x8b39d05e};

std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

WeiboSaveData sample()
{
    WeiboSaveData data;
    data.version = 1;
    data.uid = "1001";
    data.token = "2.00abcdef";
    data.expires = "157679999";
    data.loginTime = 1765500000;
    data.gameToken = "0123456789abcdef0123456789abcdef";
    data.posted = true;
    data.statusUploaded = false;
    // The brace order is uid, pos, gold, silver, dateline, as the expected text shows (pos 12,
    // gold 3, silver 2); the last two members do not appear in the saved text.
    data.friends.push_back({"1002", 12, 3, 2, 1765400000, false, 0});
    data.friends.push_back({"1003", 100, 0, 0, 7, false, 0});
    return data;
}

TEST(WeiboFilesTest, SaveDataRoundTripsByteExactWithEncipheredTokens)
{
    KsTempDir folder;
    const std::string path = folder.file("weibo.dat");
    const WeiboSaveData data = sample();
    ASSERT_TRUE(WeiboDataFile::save(path, data, kKey));

    // Keys come out sorted and friends keep their order; the tokens are built through
    // encipherToken, so the comparison does not depend on the cipher's output, and the text ends
    // with one newline.
    const std::string expected =
        R"({"begain":1765500000,"expires":"157679999","map":[)"
        R"({"dateline":1765400000,"gold":3,"pos":12,"silver":2,"uid":"1002"},)"
        R"({"dateline":7,"gold":0,"pos":100,"silver":0,"uid":"1003"}],)"
        R"("mirta_token":")" + WeiboDataFile::encipherToken(data.gameToken, kKey) +
        R"(","myuid":"1001","posted":true,"token":")" + WeiboDataFile::encipherToken(data.token, kKey) +
        R"(","upedinfo":false,"ver":1})" + "\n";
    const std::string bytes = contents(path);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.find(data.token), std::string::npos);
    EXPECT_EQ(bytes.find(data.gameToken), std::string::npos);
    // Only owner read and write may remain, every other permission bit cleared.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    const WeiboSaveData back = WeiboDataFile::load(path, kKey);
    EXPECT_EQ(back.token, data.token);
    EXPECT_EQ(back.gameToken, data.gameToken);
    // Serialising what was loaded gives the same bytes, so load deciphers both tokens and keeps
    // every written field.
    EXPECT_EQ(WeiboDataFile::serialise(back, kKey), expected);
    EXPECT_EQ(back.friendsText.substr(0, 2), "[{");

    // Rewriting keeps the file whole and replaces it.
    WeiboSaveData loggedOut;
    ASSERT_TRUE(WeiboDataFile::save(path, loggedOut, kKey));
    // With no friends the map key is left out entirely.
    EXPECT_EQ(contents(path), R"({"begain":0,"expires":"","mirta_token":"","myuid":"","posted":false,)"
                              R"("token":"","upedinfo":false,"ver":0})" "\n");
    // A file without a map gives friendsText as the text null.
    EXPECT_EQ(WeiboDataFile::load(path, kKey).friendsText, "null");
}

TEST(WeiboFilesTest, TheStoreKeyComesFromTheSettings)
{
    KsTempDir folder;
    const std::string path = folder.file("weibo.dat");
    // The key is read from storeKey in the shared settings, four words written as hex strings.
    kestrel::KSSettings::shared()->loadText(
        R"({"storeKey":["0x1c8f4a2e","0xe05b73d9","0x47a6c1f2","0x8b39d05e"]})");
    ASSERT_TRUE(WeiboDataFile::save(path, sample()));
    // A file saved with the settings key reads with kKey and with the settings key alike.
    EXPECT_EQ(WeiboDataFile::load(path, kKey).token, sample().token);
    EXPECT_EQ(WeiboDataFile::load(path).gameToken, sample().gameToken);
}

TEST(WeiboFilesTest, OlderPlainTokensAreStillRead)
{
    // A token stored as plain text is read back unchanged even when a key is given.
    const WeiboSaveData data = WeiboDataFile::parse(
        R"({"ver":0,"myuid":"5","token":"plain-token","mirta_token":"plain-game","posted":true})", kKey);
    EXPECT_EQ(data.token, "plain-token");
    EXPECT_EQ(data.gameToken, "plain-game");
    EXPECT_TRUE(data.posted);
    // Without a key no token is written at all.
    EXPECT_EQ(WeiboDataFile::serialise(sample(), nullptr).find("2.00abcdef"), std::string::npos);
}

TEST(WeiboFilesTest, BrokenFilesGiveDefaultsAndNothingOutOfRange)
{
    // Each case: the input text, how many friends must survive and, when any do, the first one's
    // pos.
    const struct {
        const char* text;
        size_t friends;
        int firstPos;
    } cases[] = {
        {"not json", 0, 0},
        {"", 0, 0},
        {"[1,2]", 0, 0},
        {R"({"ver":"x","myuid":5,"token":[],"begain":"1","posted":"yes","upedinfo":1})", 0, 0},
        {R"({"map":{}})", 0, 0},
        {R"({"map":[1,"a",null,[]]})", 0, 0},
        {R"({"map":[{"uid":"7","pos":150}]})", 1, 100},
        {R"({"map":[{"uid":"7","pos":-3},{"uid":"8","pos":4}]})", 1, 4},
        {R"({"map":[{"uid":"7","pos":"12"}]})", 0, 0},
        {R"({"map":[{"uid":"7","pos":1e12}]})", 0, 0},
        {R"({"map":[{"uid":77,"pos":5,"gold":"x","dateline":"y"}]})", 1, 5},
        {R"({"map":[{"uid":"../x","pos":5},{"uid":"","pos":5},{"pos":5}]})", 0, 0},
        {R"({"token":"x1:zz","mirta_token":"x1:0123"})", 0, 0},
        {R"({"map":[{"uid":"7","pos":5})", 0, 0},
    };
    // Nesting deeper than the reader takes is just a damaged file.
    EXPECT_TRUE(WeiboDataFile::parse(R"({"map":)" + std::string(5000, '['), kKey).friends.empty());
    // Among the cases, pos 150 is kept as 100, an entry with pos -3 is dropped while the next with
    // pos 4 stays, a pos given as text or as 1e12 drops its entry, a uid of "../x", "" or none
    // drops it, and tokens that fail to decipher come back empty.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        const WeiboSaveData data = WeiboDataFile::parse(entry.text, kKey);
        ASSERT_EQ(data.friends.size(), entry.friends);
        if (entry.friends > 0) {
            EXPECT_EQ(data.friends[0].pos, entry.firstPos);
            // No case gives a usable gold, so a kept friend's gold stays 0; a gold of "x" does not
            // drop the entry.
            EXPECT_EQ(data.friends[0].gold, 0);
        }
        // Whatever the input, the record falls back to version 0, empty tokens and posted false.
        EXPECT_EQ(data.version, 0);
        EXPECT_TRUE(data.token.empty());
        EXPECT_TRUE(data.gameToken.empty());
        EXPECT_FALSE(data.posted);
    }
}

TEST(WeiboFilesTest, ReadFileDropsTheLastByte)
{
    KsTempDir folder;
    // Each case: file contents, whether readFile must give null, and the text expected otherwise.
    const struct {
        const char* name;
        std::string bytes;
        bool null;
        std::string text;
    } cases[] = {
        {"empty", "", true, ""},
        {"one", "\n", false, ""},
        {"two", "a\n", false, "a"},
        {"profile", "{\"id\":\"1\"}\n", false, "{\"id\":\"1\"}"},
    };
    // A one-byte file gives an empty string, not null; only an empty file gives null.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        write(folder.file(entry.name), entry.bytes);
        const std::unique_ptr<char[]> text(WeiboFiles::readFile(folder.file(entry.name).c_str()));
        ASSERT_EQ(text == nullptr, entry.null);
        if (text) {
            EXPECT_EQ(std::string(text.get()), entry.text);
        }
    }
    // A missing file and a directory both give null, so nothing needs freeing.
    EXPECT_EQ(WeiboFiles::readFile(folder.file("missing").c_str()), nullptr);
    EXPECT_EQ(WeiboFiles::readFile(folder.path().c_str()), nullptr);
}

TEST(WeiboFilesTest, CreateDirectories)
{
    KsTempDir folder;
    // Returns 0 on success, making every missing level.
    EXPECT_EQ(WeiboFiles::createDirectories(folder.file("a/b/c").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(folder.file("a/b/c")));
    EXPECT_EQ(WeiboFiles::createDirectories(folder.file("a/b/").c_str()), 0);
    // Backslashes count as separators: d\e becomes d/e.
    EXPECT_EQ(WeiboFiles::createDirectories((folder.path() + "\\d\\e").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(folder.file("d/e")));
    write(folder.file("blocked"), "x");
    // A regular file in the way makes it return -1.
    EXPECT_EQ(WeiboFiles::createDirectories(folder.file("blocked/sub").c_str()), -1);
}

TEST(WeiboFilesTest, ProfilesLandUnderHeadOnlyForDigitUids)
{
    KsTempDir folder;
    const std::string writable = folder.path() + "/";
    // The profile is one line of JSON with id, image and name, read back here without its last
    // byte.
    ASSERT_TRUE(WeiboFiles::writeProfile(writable, "1002", "http://127.0.0.1/avatars/1002.jpg", "小红"));
    const std::unique_ptr<char[]> text(WeiboFiles::readFile((writable + "head/1002.dat").c_str()));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text.get()),
              R"({"id":"1002","image":"http://127.0.0.1/avatars/1002.jpg","name":"小红"})");

    // Refused: a path part, an empty id, letters, an absolute path and a 21-digit id.
    for (const char* uid : {"../x", "", "12a", "/etc/passwd", "123456789012345678901"}) {
        EXPECT_FALSE(WeiboFiles::writeProfile(writable, uid, "i", "n")) << uid;
        EXPECT_EQ(WeiboFiles::avatarPath(writable, uid), "") << uid;
    }
    EXPECT_FALSE(fs::exists(writable + "x.dat"));
    size_t files = 0;
    // Only the one valid profile may exist as a regular file anywhere under the folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file())
            ++files;
    }
    EXPECT_EQ(files, 1u);
}

}  // namespace
