/*
 * Covers KSUserDefault, the shared key-value store that saves enciphered XML to a main file and a
 * backup file in the data folder, together with KSStoreFile's cipher and KSFileSystem::folderOf.
 * The bytes on disk are checked with referenceDecipher and kTestKey, so the environment must give
 * the store that same key. ForwardingFileSystem subclasses are installed with
 * KSFileSystem::setShared to fail or record the write, rename and folder-sync calls that a flush
 * makes, and setShared(nullptr) is called before each one goes out of scope. reopen drops the
 * singleton so the next call reads everything from the files again.
 */
#include "SupportTestEnvironment.h"

#include "support/KSFileSystem.h"
#include "support/KSStoreFile.h"
#include "support/KSUserDefault.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using kestrel::KSUserDefault;

namespace {

// The one key passed both to KSStoreFile::encipher and to the reference decoder.
const uint32_t kTestKey[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};

// The reference Corrected Block TEA routine, decoding direction.
void referenceDecipher(uint32_t* v, int n, const uint32_t key[4])
{
#define MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)))
    uint32_t y, z, sum;
    unsigned p, rounds, e;
    // The round count shrinks as the block grows; for n = 2 words it is 6 + 26 = 32. sum starts at
    // its value after that many encoding rounds and steps back once per round.
    rounds = 6 + 52 / n;
    sum = rounds * 0x9e3779b9;
    y = v[0];
    do {
        e = (sum >> 2) & 3;
        // Words are restored from last to first, each using its left neighbour as z and the word
        // just restored as y. Word 0 is handled last with z wrapped round to v[n - 1].
        for (p = n - 1; p > 0; p--) {
            z = v[p - 1];
            y = v[p] -= MX;
        }
        z = v[n - 1];
        y = v[0] -= MX;
        sum -= 0x9e3779b9;
    } while (--rounds);
#undef MX
}

std::string referencePlainText(const std::string& file)
{
    std::string bytes = file;
    // Only whole 4-byte words are deciphered. Store files are a multiple of 8 bytes, so no bytes
    // are left over and the whole file is decoded as one block.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4); // little-endian machine
    referenceDecipher(words.data(), static_cast<int>(words.size()), kTestKey);
    std::memcpy(&bytes[0], words.data(), words.size() * 4);
    return bytes;
}

std::string storeBytes(const std::string& xml)
{
    // encipher pads the text with zero bytes up to a multiple of 8; the cipher test checks this
    // for several lengths.
    std::vector<unsigned char> bytes = kestrel::KSStoreFile::encipher(xml, kTestKey);
    return std::string(bytes.begin(), bytes.end());
}

// The platform's file system, for stand-ins that change one call.
class ForwardingFileSystem : public kestrel::KSFileSystem {
public:
    // Every call is passed to the platform file system, so each subclass overrides only the calls
    // it changes.
    ForwardingFileSystem() : m_real(kestrel::createPlatformFileSystem()) {}
    bool isRegularFile(const std::string& p) override { return m_real->isRegularFile(p); }
    bool isDirectory(const std::string& p) override { return m_real->isDirectory(p); }
    bool createDirectories(const std::string& p) override { return m_real->createDirectories(p); }
    bool writeAndSync(const std::string& p, const void* d, size_t s) override { return m_real->writeAndSync(p, d, s); }
    bool renameFile(const std::string& f, const std::string& t) override { return m_real->renameFile(f, t); }
    bool removeFile(const std::string& p) override { return m_real->removeFile(p); }
    bool syncFolder(const std::string& p) override { return m_real->syncFolder(p); }
    std::string executableFolder() override { return m_real->executableFolder(); }

private:
    std::unique_ptr<kestrel::KSFileSystem> m_real;
};

// Fails every rename, as if the program stopped just before it.
class StopBeforeRename : public ForwardingFileSystem {
public:
    bool renameFile(const std::string&, const std::string&) override { return false; }
    // Reports success without deleting anything, so the temporary file written before the failed
    // rename stays on disk.
    bool removeFile(const std::string&) override { return true; } // the stop leaves the temporary file
};

// Records the calls that change files, with paths relative to `root`.
class RecordingFileSystem : public ForwardingFileSystem {
public:
    explicit RecordingFileSystem(std::string root) : m_root(std::move(root) + "/") {}
    std::vector<std::string> calls;

    bool writeAndSync(const std::string& p, const void* d, size_t s) override
    {
        calls.push_back("write " + relative(p));
        return ForwardingFileSystem::writeAndSync(p, d, s);
    }
    bool renameFile(const std::string& f, const std::string& t) override
    {
        calls.push_back("rename " + relative(f) + " " + relative(t));
        return ForwardingFileSystem::renameFile(f, t);
    }
    bool syncFolder(const std::string& p) override
    {
        // The slash is added so the folder itself, which equals the root without its slash, loses
        // the root prefix and is recorded as "sync ".
        calls.push_back("sync " + relative(p + "/"));
        return ForwardingFileSystem::syncFolder(p);
    }

private:
    std::string relative(const std::string& p) const
    {
        // Paths outside the root are recorded whole.
        return p.compare(0, m_root.size(), m_root) == 0 ? p.substr(m_root.size()) : p;
    }
    std::string m_root;
};

class KSUserDefaultTest : public ::testing::Test {
protected:
    KSUserDefault* store() { return KSUserDefault::sharedUserDefault(); }
    // A new process: everything read again from the files.
    KSUserDefault* reopen()
    {
        KSUserDefault::purgeSharedUserDefault();
        return KSUserDefault::sharedUserDefault();
    }
    // The main store file and the backup file, both in the data folder; the expected call orders
    // below use these names.
    std::string mainPath() const { return env.data().file("GUI.dll"); }
    std::string backupPath() const { return env.data().file("Http.dll"); }

    SupportTestEnvironment env;
};

TEST_F(KSUserDefaultTest, FirstRunGivesDefaultsAndFlushWritesTwoIdenticalFiles)
{
    // With no store files yet, each getter returns the default it is given.
    EXPECT_EQ(store()->getIntegerForKey("runsTick", 7), 7);
    EXPECT_EQ(store()->getStringForKey("name", "none"), "none");
    EXPECT_TRUE(store()->getBoolForKey("music", true));
    store()->setIntegerForKey("runsTick", 1);
    // A flush writes the main file and the backup file with identical bytes.
    ASSERT_TRUE(store()->flush());
    const std::string main = SupportTestEnvironment::readFile(mainPath());
    EXPECT_FALSE(main.empty());
    EXPECT_EQ(main, SupportTestEnvironment::readFile(backupPath()));
    EXPECT_EQ(reopen()->getIntegerForKey("runsTick", 0), 1);
}

TEST_F(KSUserDefaultTest, EveryTypeRoundTripsOnFirstSetUpdateAndReload)
{
    // The cases are text with markup characters, an already escaped entity, a CDATA end marker and
    // empty text. Each must survive a set, an update, a flush and a reload. A key first set just
    // before the flush ("fresh" plus the length) must also come back.
    const std::string texts[] = {"Tom & Jerry <3", "玩家&amp;名字", "a]]>b", ""};
    for (const std::string& text : texts) {
        store()->setStringForKey("player", text);
        EXPECT_EQ(store()->getStringForKey("player"), text) << "first set or update";
        store()->setStringForKey("player", text + "!");
        EXPECT_EQ(store()->getStringForKey("player"), text + "!") << "update";
        store()->setStringForKey("player", text);
        store()->setStringForKey(("fresh" + std::to_string(text.size())).c_str(), text);
        store()->flush();
        EXPECT_EQ(reopen()->getStringForKey("player"), text) << "after reload";
        EXPECT_EQ(store()->getStringForKey(("fresh" + std::to_string(text.size())).c_str()), text);
    }

    store()->setBoolForKey("flagOn", true);
    store()->setBoolForKey("flagOff", false);
    store()->setStringForKey("flagOne", "1");
    store()->setIntegerForKey("gems", -1234);
    store()->setDoubleForKey("ratio", 0.5);
    store()->flush();
    KSUserDefault* s = reopen();
    EXPECT_TRUE(s->getBoolForKey("flagOn", false));
    EXPECT_FALSE(s->getBoolForKey("flagOff", true));
    // Booleans are stored as text, and "1" reads false because only the text "true" counts as
    // true.
    EXPECT_FALSE(s->getBoolForKey("flagOne", true)) << "only \"true\" reads true";
    EXPECT_EQ(s->getIntegerForKey("gems"), -1234);
    EXPECT_EQ(s->getStringForKey("gems"), "-1234");
    EXPECT_EQ(s->getDoubleForKey("gems"), -1234.0);
    // A double is stored as text with six decimals, so 0.5 reads back as "0.500000".
    EXPECT_EQ(s->getStringForKey("ratio"), "0.500000");
    // Non-numeric text reads as 0, not as the given fallback.
    EXPECT_EQ(s->getIntegerForKey("player", 9), 0) << "non-numeric text reads 0";
}

TEST_F(KSUserDefaultTest, KeysThatAreNotXmlNamesAreRefusedAndTheFileStaysReadable)
{
    store()->setIntegerForKey("good", 1);
    // A key starting with a digit, a key containing a space and a null key are all ignored, so the
    // saved XML only holds valid element names and still reloads.
    store()->setIntegerForKey("1bad", 2);
    store()->setIntegerForKey("bad key", 3);
    store()->setIntegerForKey(nullptr, 4);
    EXPECT_EQ(store()->getIntegerForKey("1bad", -1), -1);
    store()->flush();
    EXPECT_EQ(reopen()->getIntegerForKey("good"), 1);
}

TEST_F(KSUserDefaultTest, DamagedMainFileFallsBackToTheBackup)
{
    const std::string backup = storeBytes("<?xml version=\"1.0\"?>\n<main><gems>42</gems></main>\n");
    struct Case {
        const char* name;
        bool mainExists;
        std::string main;
    };
    // Each case makes the main file unusable in a different way while the backup stays good.
    const Case cases[] = {
        {"missing", false, ""},
        {"garbage", true, std::string(64, '\x5a')},
        {"wrong root", true, storeBytes("<?xml version=\"1.0\"?>\n<other><gems>1</gems></other>\n")},
        {"zero length", true, ""},
        {"not enciphered", true, "<?xml version=\"1.0\"?>\n<main><gems>2</gems></main>\n"},
        {"short", true, "abc"},
    };
    for (const Case& c : cases) {
        KSUserDefault::purgeSharedUserDefault();
        std::remove(mainPath().c_str());
        if (c.mainExists)
            SupportTestEnvironment::writeFile(mainPath(), c.main);
        SupportTestEnvironment::writeFile(backupPath(), backup);
        // Every case falls back to the backup's value of 42.
        EXPECT_EQ(store()->getIntegerForKey("gems", 0), 42) << c.name;
        // Purging flushes from the loaded data, which rewrites the main file so it matches the
        // backup again.
        KSUserDefault::purgeSharedUserDefault(); // flushes good files again
        EXPECT_EQ(SupportTestEnvironment::readFile(mainPath()), SupportTestEnvironment::readFile(backupPath()));
    }

    // Both damaged: an empty store that still works.
    KSUserDefault::purgeSharedUserDefault();
    // Both files damaged: the store starts empty, takes new values and saves them.
    SupportTestEnvironment::writeFile(mainPath(), "garbage");
    SupportTestEnvironment::writeFile(backupPath(), storeBytes("<main>"));
    EXPECT_EQ(store()->getIntegerForKey("gems", -1), -1);
    store()->setIntegerForKey("gems", 5);
    store()->flush();
    EXPECT_EQ(reopen()->getIntegerForKey("gems", -1), 5);
}

TEST_F(KSUserDefaultTest, FlushStoppedBeforeItsRenameLeavesThePreviousSaveReadable)
{
    store()->setIntegerForKey("gems", 100);
    ASSERT_TRUE(store()->flush());
    const std::string saved = SupportTestEnvironment::readFile(mainPath());

    // Every rename fails, so flush returns false while the previous save stays in both files.
    StopBeforeRename stopped;
    kestrel::KSFileSystem::setShared(&stopped);
    store()->setIntegerForKey("gems", 200);
    EXPECT_FALSE(store()->flush());
    // Simulate the crash: drop the process without its final flush.
    kestrel::KSFileSystem::setShared(nullptr);
    EXPECT_EQ(SupportTestEnvironment::readFile(mainPath()), saved);
    EXPECT_EQ(SupportTestEnvironment::readFile(backupPath()), saved);

    KSUserDefault::purgeSharedUserDefault(); // its final flush works again
    EXPECT_EQ(store()->getIntegerForKey("gems"), 200);
    std::remove(mainPath().c_str());
    std::remove(backupPath().c_str());
    std::rename(env.data().file("GUI.dll.tmp").c_str(), mainPath().c_str());
    EXPECT_EQ(reopen()->getIntegerForKey("gems"), 200) << "the temporary file was complete";
}

TEST_F(KSUserDefaultTest, FlushSyncsTheFolderAfterEachRenameMainFileFirst)
{
    store()->setIntegerForKey("gems", 1);
    // Paths are recorded relative to the main file's folder.
    RecordingFileSystem recording(kestrel::KSFileSystem::folderOf(mainPath()));
    kestrel::KSFileSystem::setShared(&recording);
    const bool flushed = store()->flush();
    kestrel::KSFileSystem::setShared(nullptr);
    EXPECT_TRUE(flushed);
    // Each file is written to a .tmp name, renamed over its target and followed by a folder sync.
    // The main file goes through all three steps before the backup is written.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{
                                   "write GUI.dll.tmp", "rename GUI.dll.tmp GUI.dll", "sync ",
                                   "write Http.dll.tmp", "rename Http.dll.tmp Http.dll", "sync "}));
}

TEST(KSFileSystemTest, FolderOfAPath)
{
    // folderOf gives "." for a bare name and "/" for a file at the root.
    for (const auto& [path, folder] : std::vector<std::pair<std::string, std::string>>{
             {"GUI.dll", "."}, {"/GUI.dll", "/"}, {"/a/b/GUI.dll", "/a/b"}, {"a/GUI.dll", "a"}})
        EXPECT_EQ(kestrel::KSFileSystem::folderOf(path), folder) << path;
}

TEST_F(KSUserDefaultTest, FileIsPaddedTextEncipheredAsOneBlock)
{
    // Grow a value until the text is 8k + 1 bytes long.
    std::string value;
    std::string file;
    std::string plain;
    size_t textLength = 0;
    // The value grows by one byte per flush until the text length is 1 more than a multiple of 8,
    // the case that needs the most padding. For example, 8k + 1 bytes pad to 8k + 8. Sixteen tries
    // cover every remainder.
    for (int i = 0; i < 16; ++i) {
        store()->setStringForKey("pad", value);
        store()->flush();
        file = SupportTestEnvironment::readFile(mainPath());
        plain = referencePlainText(file);
        // Padding is zero bytes, so the text ends at the first zero.
        textLength = plain.find('\0') == std::string::npos ? plain.size() : plain.find('\0');
        if (textLength % 8 == 1)
            break;
        value += "x";
    }
    ASSERT_EQ(textLength % 8, 1u);
    // The file is exactly the text plus seven zero bytes, and the reference decodes it in one call
    // over all its words.
    EXPECT_EQ(file.size(), textLength + 7);
    EXPECT_EQ(plain.substr(textLength), std::string(7, '\0'));
    EXPECT_EQ(plain.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_NE(plain.find("<pad>" + value + "</pad>"), std::string::npos);
}

TEST(KSStoreFileTest, CipherRoundTripsEveryLengthFromEmpty)
{
    // Lengths 0, 1, 7, 8 and 9 cover empty input, part of a unit, one exact 8-byte unit and one
    // byte past it. The size rounds up, so 9 becomes 16 and 0 stays 0. The reference check is
    // skipped for empty text because there are no words to decode.
    for (const std::string text : {"", "a", "1234567", "12345678", "123456789"}) {
        const std::string file = storeBytes(text);
        const size_t padded = (text.size() + 7) / 8 * 8;
        ASSERT_EQ(file.size(), padded) << text;
        EXPECT_EQ(kestrel::KSStoreFile::decipher({file.begin(), file.end()}, kTestKey), text);
        if (!text.empty()) {
            EXPECT_EQ(referencePlainText(file), text + std::string(padded - text.size(), '\0'));
        }
    }
    // Parsing zero bytes gives null.
    EXPECT_EQ(kestrel::KSStoreFile::parseDocument({}, kTestKey, false), nullptr);
}

TEST_F(KSUserDefaultTest, LoadFromFileReplacesOnlyWithAValidStore)
{
    // A damaged or missing file makes loadFromFile return false and leaves the current values in
    // place.
    store()->setIntegerForKey("gems", 1);
    SupportTestEnvironment::writeFile(env.data().file("GameData.dat"), "damaged");
    EXPECT_FALSE(store()->loadFromFile("GameData.dat"));
    EXPECT_FALSE(store()->loadFromFile("Missing.dat"));
    EXPECT_EQ(store()->getIntegerForKey("gems"), 1);

    SupportTestEnvironment::writeFile(env.data().file("GameData.dat"),
                                      storeBytes("<?xml version=\"1.0\"?><main><gems>9</gems></main>"));
    // A valid store file replaces the values in memory.
    EXPECT_TRUE(store()->loadFromFile("GameData.dat"));
    EXPECT_EQ(store()->getIntegerForKey("gems"), 9);
    store()->setIntegerForKey("gems", 10);
    EXPECT_EQ(store()->getIntegerForKey("gems"), 10);

    // Of two elements with one name, the first is read and written.
    SupportTestEnvironment::writeFile(env.data().file("GameData.dat"),
                                      storeBytes("<main><gems>1</gems><gems>2</gems></main>"));
    // With duplicate names, the first element is read and updated, and the second is kept as it
    // is, after it, when written.
    ASSERT_TRUE(store()->loadFromFile("GameData.dat"));
    EXPECT_EQ(store()->getIntegerForKey("gems"), 1);
    store()->setIntegerForKey("gems", 3);
    store()->flush();
    kestrel::KSStoreFile::Entries entries;
    ASSERT_TRUE(kestrel::KSStoreFile::readEntries(mainPath(), kTestKey, entries));
    EXPECT_EQ(entries, (kestrel::KSStoreFile::Entries{{"gems", "3"}, {"gems", "2"}}));
}

TEST_F(KSUserDefaultTest, WithoutAStoreKeyNothingIsReadOrWritten)
{
    // The settings are replaced with a storeKey that getKey128 rejects. Without a key nothing is
    // read, flush fails, and purging does not overwrite the earlier save.
    store()->setIntegerForKey("gems", 3);
    store()->flush();
    const std::string saved = SupportTestEnvironment::readFile(mainPath());
    KSUserDefault::purgeSharedUserDefault();
    kestrel::KSSettings::purge();
    kestrel::KSSettings::shared()->loadText(R"({"storeKey": ["0x1", "x"]})");
    EXPECT_EQ(store()->getIntegerForKey("gems", -1), -1);
    store()->setIntegerForKey("gems", 4);
    EXPECT_FALSE(store()->flush());
    KSUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(SupportTestEnvironment::readFile(mainPath()), saved);
}

} // namespace
