/*
 * Exercises the shared KSFileUtils singleton against temporary resource and data folders from
 * SupportTestEnvironment. The tests cover several areas: how search paths and resolution orders
 * are normalised, filename resolution with its hit-only cache, renames from a lookup dictionary,
 * raw and zip reads, plain-name checks, and property-list reading and writing. Each test writes
 * its inputs with the fixture's resource helper and then asks the singleton to resolve or load
 * them by relative name. The singleton keeps its search order and cache between calls, so tests
 * that need a fresh lookup reset it with setSearchResolutionsOrder or purgeCachedEntries.
 * Property-list values are checked through text, which reduces each stored value to its string.
 */
#include "SupportTestEnvironment.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "support/KSFileUtils.h"
#include "support/KSPropertyList.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using kestrel::KSArray;
using kestrel::KSDictionary;
using kestrel::KSFileUtils;
using kestrel::KSString;

namespace {

// Returns the KSString stored under key. It returns "<absent>" when the key is missing or holds a
// dictionary, array or other non-string object, so a dropped value can be told apart from a stored
// empty string such as the "empty" key.
std::string text(KSDictionary* dictionary, const std::string& key)
{
    auto* string = dynamic_cast<KSString*>(dictionary->objectForKey(key));
    return string ? string->getString() : "<absent>";
}

class KSFileUtilsTest : public ::testing::Test {
protected:
    KSFileUtils* files() { return KSFileUtils::sharedFileUtils(); }
    // Creates the parent folders first so nested names like "Themes/Maps/hd/a.png" can be written.
    // It then writes content, which defaults to "x" so the file is not empty, and returns the
    // absolute path that fullPathForFilename should produce on a hit. Writing the same name again
    // overwrites the file, and the loops below rely on this.
    std::string resource(const std::string& name, const std::string& content = "x")
    {
        std::filesystem::create_directories(std::filesystem::path(env.resources().file(name)).parent_path());
        SupportTestEnvironment::writeFile(env.resources().file(name), content);
        return env.resources().file(name);
    }
    // Supplies the temporary resource and data folders that every file in a test is written to.
    SupportTestEnvironment env;
};

TEST_F(KSFileUtilsTest, SearchPathAndResolutionLists)
{
    // An entry without a trailing slash gets one ("hd" becomes "hd/") and an empty entry is
    // appended last, so the bare name is tried after the listed paths. An empty list leaves only
    // "".
    files()->setSearchPaths({"hd", "/b/"});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"hd/", "/b/", ""}));
    files()->setSearchPaths({});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{""}));
    files()->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    // An explicit "" keeps the position it was given and is not appended a second time.
    files()->setSearchResolutionsOrder({"", "hd"});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (std::vector<std::string>{"", "hd/"}));
}

TEST_F(KSFileUtilsTest, ResolvesInSearchOrderAndCachesOnlyHits)
{
    // A plain file and an "hd" variant both exist, so the path returned shows which resolution
    // order is in effect. Here the first lookup returns the plain file.
    const std::string plain = resource("Themes/Maps/a.png");
    const std::string hd = resource("Themes/Maps/hd/a.png");
    EXPECT_EQ(files()->fullPathForFilename("Themes/Maps/a.png"), plain);

    files()->setSearchResolutionsOrder({"hd"}); // drops the cache
    EXPECT_EQ(files()->fullPathForFilename("Themes/Maps/a.png"), hd);
    // After the hd file is deleted, the lookup still returns it. This shows that a hit is served
    // from the cache without checking the disk, and only purgeCachedEntries forces the search that
    // falls back to the plain file.
    std::filesystem::remove(hd);
    EXPECT_EQ(files()->fullPathForFilename("Themes/Maps/a.png"), hd) << "cached";
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("Themes/Maps/a.png"), plain);

    // Absolute names pass unchanged; misses resolve to themselves and are
    // searched again next time.
    EXPECT_EQ(files()->fullPathForFilename("/no/such/file"), "/no/such/file");
    // A miss returns the name unchanged and is not cached, so once late.png is created the next
    // lookup finds the real file.
    EXPECT_EQ(files()->fullPathForFilename("late.png"), "late.png");
    const std::string late = resource("late.png");
    EXPECT_EQ(files()->fullPathForFilename("late.png"), late);

    // The folder part of the relative file ("maps/") is put in front of the name. A relative file
    // without a folder leaves the name bare.
    EXPECT_EQ(files()->fullPathFromRelativeFile("b.png", "maps/a.tmx"), "maps/b.png");
    EXPECT_EQ(files()->fullPathFromRelativeFile("b.png", "a.tmx"), "b.png");
}

TEST_F(KSFileUtilsTest, LookupDictionaryRenamesOnlyWithVersion1)
{
    const std::string real = resource("real.png");
    // The same lookup file is written with version 2 and then version 1, and reloaded each time.
    // Under version 2 the alias is ignored and the name resolves to itself; under version 1
    // alias.png is renamed to real.png before the search.
    for (int version : {2, 1}) {
        resource("lookup.plist", "<plist><dict><key>metadata</key><dict><key>version</key><integer>" +
                                     std::to_string(version) +
                                     "</integer></dict><key>filenames</key><dict><key>alias.png</key>"
                                     "<string>real.png</string></dict></dict></plist>");
        files()->loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(files()->fullPathForFilename("alias.png"), version == 1 ? real : "alias.png");
    }
}

TEST_F(KSFileUtilsTest, GetFileDataOfEmptyFilesDirectoriesAndMissingFiles)
{
    resource("empty.bin", "");
    resource("three.bin", "abc");
    // size starts at 99 so each check proves that getFileData wrote the size, rather than leaving
    // an initial zero in place.
    size_t size = 99;
    // An empty file still yields a non-null buffer with size 0, and the caller frees it with
    // delete[] like any other buffer.
    unsigned char* data = files()->getFileData("empty.bin", "rb", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
    data = files()->getFileData("three.bin", "rb", &size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), "abc");
    delete[] data;
    // A folder, a missing name and /proc/self each return null, and size is reset to 0 on every
    // one of these failures.
    for (const std::string& name : {env.resources().path(), std::string("missing.bin"), std::string("/proc/self")}) {
        size = 99;
        EXPECT_EQ(files()->getFileData(name.c_str(), "rb", &size), nullptr) << name;
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(KSFileUtilsTest, ReadsOneZipEntry)
{
    // Builds a one-entry deflated archive in the data folder with minizip, so the read goes
    // through real compressed data.
    const std::string archive = env.data().file("pack.zip");
    zipFile zip = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zipOpenNewFileInZip(zip, "Dir/Entry.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9);
    zipWriteInFileInZip(zip, "hello zip", 9);
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);

    size_t size = 0;
    unsigned char* data = files()->getFileDataFromZip(archive.c_str(), "Dir/Entry.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "hello zip");
    delete[] data;
    // Entry names match case-sensitively. A null entry name, an empty archive path and a file that
    // is not a valid zip each return null, and size is 0 after the last failure.
    EXPECT_EQ(files()->getFileDataFromZip(archive.c_str(), "dir/entry.txt", &size), nullptr);
    EXPECT_EQ(files()->getFileDataFromZip(archive.c_str(), nullptr, &size), nullptr);
    EXPECT_EQ(files()->getFileDataFromZip("", "Dir/Entry.txt", &size), nullptr);
    resource("fake.zip", "PK not really");
    EXPECT_EQ(files()->getFileDataFromZip(env.resources().file("fake.zip").c_str(), "Dir/Entry.txt", &size),
              nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(KSFileUtilsTest, PlainFileNames)
{
    // Dots inside a name or at its start are accepted as long as the name is not exactly "." or
    // "..". The empty name and any name containing a slash are rejected.
    for (const char* good : {"01.png", "pic-hd.pvr.ksz", "..a"})
        EXPECT_TRUE(KSFileUtils::isPlainFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "../GUI.dll", "/etc/passwd", "a/b.png"})
        EXPECT_FALSE(KSFileUtils::isPlainFileName(bad)) << bad;
}

TEST_F(KSFileUtilsTest, PropertyListOfEveryValueTypeReadsAndWritesBack)
{
    // The fixture is read by absolute path from the test data folder, so search paths play no part
    // in this lookup.
    const std::string fixture = std::string(KS_TEST_DATA_DIR) + "/values.plist";
    KSDictionary* dictionary = files()->createKSDictionaryWithContentsOfFile(fixture);
    ASSERT_NE(dictionary, nullptr);
    // The create call hands back a single reference, which the test gives up with release at the
    // end.
    EXPECT_EQ(dictionary->retainCount(), 1u);
    EXPECT_EQ(text(dictionary, "name"), "Tom & Jerry 玩家");
    // Scalars come back as text: integers, reals and booleans all become KSString, with booleans
    // as "1" or "0", and the long "big" integer keeps every digit. Data and date values are
    // dropped, so "blob" and "when" read as absent.
    EXPECT_EQ(text(dictionary, "count"), "-42");
    EXPECT_EQ(text(dictionary, "big"), "9007199254740993");
    EXPECT_EQ(text(dictionary, "scale"), "0.5");
    EXPECT_EQ(text(dictionary, "third"), "0.1");
    EXPECT_EQ(text(dictionary, "whole"), "2");
    EXPECT_EQ(text(dictionary, "on"), "1");
    EXPECT_EQ(text(dictionary, "off"), "0");
    EXPECT_EQ(text(dictionary, "blob"), "<absent>");
    EXPECT_EQ(text(dictionary, "when"), "<absent>");
    EXPECT_EQ(text(dictionary, "empty"), "");
    auto* frames = dynamic_cast<KSDictionary*>(dictionary->objectForKey(std::string("frames")));
    ASSERT_NE(frames, nullptr);
    auto* frame = dynamic_cast<KSDictionary*>(frames->objectForKey(std::string("a.png")));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(text(frame, "frame"), "{{0,0},{10,20}}");
    EXPECT_EQ(text(frame, "rotated"), "0");
    auto* list = dynamic_cast<KSArray*>(dictionary->objectForKey(std::string("list")));
    ASSERT_NE(list, nullptr);
    // The fixture's array holds a data item, which is skipped and leaves four entries. Entry 2 is
    // a dictionary and entry 3 is a nested array whose first item is "1".
    ASSERT_EQ(list->count(), 4u) << "the data item is left out";
    EXPECT_EQ(static_cast<KSString*>(list->objectAtIndex(1))->getString(), "2");
    EXPECT_EQ(text(static_cast<KSDictionary*>(list->objectAtIndex(2)), "k"), "v");
    EXPECT_EQ(static_cast<KSString*>(static_cast<KSArray*>(list->objectAtIndex(3))->objectAtIndex(0))->getString(),
              "1");

    // Written and read again: the same text back.
    const std::string copy = env.data().file("copy.plist");
    // The dictionary is written and then read back. Equal textOfDictionary output for both shows
    // that every kept value, including the non-ASCII name, survives the written form.
    ASSERT_TRUE(files()->writeToFile(dictionary, copy));
    KSDictionary* again = files()->createKSDictionaryWithContentsOfFile(copy);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(kestrel::KSPropertyList::textOfDictionary(again), kestrel::KSPropertyList::textOfDictionary(dictionary));
    EXPECT_EQ(text(again, "name"), "Tom & Jerry 玩家");
    EXPECT_EQ(text(again, "scale"), "0.5");
    again->release();

    // Writing into a folder that does not exist returns false and does not create the folder.
    EXPECT_FALSE(files()->writeToFile(dictionary, env.data().file("missing/folder/x.plist")));
    dictionary->release();
}

TEST_F(KSFileUtilsTest, AwkwardTextInKeysAndStringsSurvivesAWriteAndARead)
{
    // Carriage returns, and text made of white space only (a reader drops it
    // unless something marks it as text).
    const std::pair<std::string, std::string> cases[] = {
        {"\rkey\r", "one\rtwo\r\nthree\r"},
        {"\n\n\n", "value"},
        {"key", " "},
        {" \t", "\n\r\n"},
        {"\r", "\t\t"},
        {"\n\v\n", "\f"},
    };
    // Each key and value is built in memory, turned into text and parsed again without touching
    // the disk.
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        KSDictionary* dictionary = new KSDictionary();
        KSString* string = new KSString(value);
        dictionary->setObject(string, key);
        string->release();
        const std::string written = kestrel::KSPropertyList::textOfDictionary(dictionary);
        KSDictionary* again = kestrel::KSPropertyList::createDictionaryFromData(written.data(), written.size());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(text(again, key), value);
        // The parsed copy must produce exactly the same text, so escaping the awkward characters
        // is stable across repeated writes.
        EXPECT_EQ(kestrel::KSPropertyList::textOfDictionary(again), written);
        again->release();
        dictionary->release();
    }
}

TEST_F(KSFileUtilsTest, BadPropertyListsGiveNullOrAnEmptyArray)
{
    // Every case must give null: a key with no value, a value with no key, an integer with
    // trailing letters, a "nan" real, an unknown element, an array at the top, truncated XML, a
    // binary header and empty input.
    const char* cases[] = {
        "<plist><dict><key>a</key></dict></plist>",                        // key without value
        "<plist><dict><string>a</string><string>b</string></dict></plist>", // value without key
        "<plist><dict><key>a</key><integer>12x</integer></dict></plist>",
        "<plist><dict><key>a</key><real>nan</real></dict></plist>",
        "<plist><dict><key>a</key><blob/></dict></plist>",
        "<plist><array/></plist>",                                          // wrong top kind
        "<plist><dict>",
        "bplist00",
        "",
    };
    for (const char* content : cases) {
        resource("bad.plist", content);
        EXPECT_EQ(files()->createKSDictionaryWithContentsOfFile("bad.plist"), nullptr) << content;
    }
    // The array reader returns an empty array for a missing file instead of null, so the caller
    // still owns the array and must release it.
    KSArray* array = files()->createKSArrayWithContentsOfFile("missing.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 0u);
    array->release();
    // An array mixing string and integer items keeps both items.
    resource("list.plist", "<plist><array><string>a</string><integer>1</integer></array></plist>");
    array = files()->createKSArrayWithContentsOfFile("list.plist");
    EXPECT_EQ(array->count(), 2u);
    array->release();
}

} // namespace
