// What the build generated into the resource folder, checked against the
// definitions' own list of frames, sheets and sounds.
#include "AssetTestSupport.h"

#include "support/KSSettings.h"
#include "support/ZipUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

using namespace assettest;

namespace {

const std::string kResources = KS_RESOURCE_DIR;

// The definitions tool's names, sorted by the kind printed before them.
struct Listing {
    std::vector<std::string> frames, sheets, sounds;
};

Listing definitionsListing()
{
    std::string output;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed run leaves the lists empty.
    EXPECT_EQ(run(DUMP_DEFINITIONS_TOOL, &output), 0);
    Listing listing;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        // Lines without a tab are ignored.
        if (tab == std::string::npos)
            continue;
        // Each line is "kind<TAB>name"; the name is everything after the first tab. Any kind other
        // than "frame" or "sheet" is filed as a sound.
        const std::string kind = line.substr(0, tab), name = line.substr(tab + 1);
        (kind == "frame" ? listing.frames : kind == "sheet" ? listing.sheets : listing.sounds).push_back(name);
    }
    return listing;
}

using GeneratedAssetsTest = SheetReadingTest;

} // namespace

TEST_F(GeneratedAssetsTest, EveryDefinitionFrameLivesInExactlyOneSheet)
{
    const Listing listing = definitionsListing();
    ASSERT_FALSE(listing.frames.empty());
    const auto groups = sheetsByGroup(kResources);
    for (const std::string& pattern : listing.frames) {
        // Frames listed under "Themes/" are loose files, checked by name. All others must match
        // frames lying in exactly one sheet group.
        if (pattern.rfind("Themes/", 0) == 0)
            expectFileMatching(kResources, pattern);
        else
            expectFramesMatching(pattern, groups);
    }
}

TEST_F(GeneratedAssetsTest, EveryDefinitionSheetAndSoundExists)
{
    const Listing listing = definitionsListing();
    // Fills the pattern's single int conversion with each number in turn, so "Theme%d" gives
    // Theme1 to Theme4.
    auto expand = [](const std::string& pattern, const std::vector<int>& numbers) {
        std::vector<std::string> out;
        for (int n : numbers) {
            char text[256];
            std::snprintf(text, sizeof text, pattern.c_str(), n);
            out.push_back(text);
        }
        return out;
    };
    std::vector<std::string> wanted;
    for (const std::string& sheet : listing.sheets) {
        // Each kind of pattern is expanded over a fixed set of numbers given here; a sheet with no
        // pattern is taken as written.
        if (sheet.find("Theme%d") != std::string::npos)
            for (const std::string& one : expand(sheet, {1, 2, 3, 4}))
                wanted.push_back(one);
        else if (sheet.find("Items%02d") != std::string::npos)
            for (const std::string& one : expand(sheet, {0, 1, 2, 7, 8}))
                wanted.push_back(one);
        else
            wanted.push_back(sheet);
    }
    for (const std::string& sound : listing.sounds) {
        if (sound.rfind("Music/Feeds/", 0) == 0)
            continue; // no user in any file
        if (sound.find("BGMusic%02d") != std::string::npos) {
            for (const std::string& one : expand(sound, {1, 2, 3, 4}))
                wanted.push_back(one);
        } else if (sound.find("parvel%d%d") != std::string::npos) {
            // The "parvel%d%d" pattern becomes nine fixed pairs, e.g. Music/Items/parvel11.mp3.
            for (const char* voice : {"11", "12", "13", "21", "22", "31", "32", "41", "42"})
                wanted.push_back("Music/Items/parvel" + std::string(voice) + ".mp3");
        } else {
            wanted.push_back(sound);
        }
    }
    // Every expanded path must exist below the resource folder.
    for (const std::string& path : wanted)
        EXPECT_TRUE(std::filesystem::exists(kResources + "/" + path)) << path;
}

TEST_F(GeneratedAssetsTest, SheetTexturesAreEncipheredPvrsHoldingTheirFrames)
{
    // The key from the resource folder's settings must be set before ksInflateKSZData can read the
    // textures.
    kestrel::KSSettings settings;
    ASSERT_TRUE(settings.loadFiles({kResources + "/settings.json"}));
    ASSERT_TRUE(kestrel::ZipUtils::ksSetPvrEncryptionKeyFromSettings(settings));
    int sheets = 0;
    for (const std::string& file : filesBelow(kResources)) {
        if (file.size() < 6 || file.compare(file.size() - 6, 6, ".plist") != 0)
            continue;
        ++sheets;
        int width = 0, height = 0;
        std::string texture;
        const auto frames = readSheet(kResources + "/" + file, &width, &height, &texture);
        ASSERT_FALSE(frames.empty()) << file;
        // A sheet names its texture relative to its own folder.
        const std::string folder = std::filesystem::path(file).parent_path().string();
        std::string bytes = readFile(kResources + "/" + folder + "/" + texture);
        // A texture shorter than 16 bytes fails this sheet before the magic is compared or
        // anything is inflated.
        ASSERT_GE(bytes.size(), 16u) << file;
        EXPECT_EQ(bytes.substr(0, 4), "KSZp") << file;
        unsigned char* pvr = nullptr;
        // Returns the inflated length and hands back a buffer the caller frees with std::free.
        const int length = kestrel::ZipUtils::ksInflateKSZData(reinterpret_cast<unsigned char*>(&bytes[0]),
                                                               bytes.size(), &pvr);
        // 52 bytes are the 13 32-bit header words copied next.
        ASSERT_GE(length, 52) << file;
        uint32_t header[13];
        // Copying into an array avoids reading the words in place from the byte buffer.
        std::memcpy(header, pvr, sizeof header);
        std::free(pvr);
        EXPECT_EQ(header[0], 0x03525650u) << file;                  // version 3
        EXPECT_EQ(header[1] & 2u, 2u) << file;                      // premultiplied
        EXPECT_EQ(header[2], 0x61626772u) << file;                  // r, g, b, a
        EXPECT_EQ(header[3], 0x08080808u) << file;                  // 8 bits each
        EXPECT_EQ(header[6], static_cast<uint32_t>(height)) << file;
        EXPECT_EQ(header[7], static_cast<uint32_t>(width)) << file;
        // Four bytes per pixel follow the header: a 1024 by 1024 texture gives 52 + 4 * 1048576 =
        // 4194356 bytes.
        EXPECT_EQ(static_cast<size_t>(length), 52u + 4u * width * height) << file;
        EXPECT_LE(std::max(width, height), 4096) << file;
        for (const auto& [name, frame] : frames) {
            // Every frame must lie wholly inside its texture.
            EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= width &&
                        frame.y + frame.height <= height)
                << file << " " << name;
        }
    }
    EXPECT_GT(sheets, 90);
}

TEST_F(GeneratedAssetsTest, FramesHaveTheSizesTheBattleReliesOn)
{
    struct Case {
        const char* sheet;
        const char* frame;
        int width, height;
    };
    // Paths are given without ".plist"; the extension is added when the sheet is read.
    const Case cases[] = {
        {"Themes/Towers/TBottle-hd", "Bottle-11.png", 80, 80},  {"Themes/Towers/TBottle-hd", "Bottle33.png", 80, 80},
        {"Themes/Towers/TCuttle-hd", "Cuttle-13.png", 80, 80},  {"Themes/Towers/MSnow-hd", "MSnow18.png", 80, 80},
        {"Themes/Theme1/Objects-hd", "S1.png", 70, 70},         {"Themes/Theme2/Objects-hd", "L3.png", 70, 140},
        {"Themes/Theme3/Objects-hd", "B2.png", 140, 140},       {"Themes/Theme4/Objects-hd", "BC1.png", 140, 140},
        {"Themes/Theme4/Objects-hd", "SC1.png", 70, 70},        {"Themes/Theme1/Objects-hd", "Gate14.png", 93, 73},
        {"Themes/Theme1/Monsters-hd", "L11.png", 80, 80},       {"Themes/Theme2/Monsters-hd", "BM43.png", 190, 190},
        {"Themes/Theme3/Monsters-hd", "BB12.png", 180, 180},    {"Themes/Theme4/BG-hd", "BG.png", 1136, 640},
        {"Themes/Maps/BG65-hd", "Path65.png", 1136, 640},       {"Themes/Items/Items00-hd", "kzw0_0.png", 74, 106},
        {"Themes/Items/Items00-hd", "MonsterHP02.png", 48, 6},  {"Themes/Items/Items00-hd", "range_340.png", 340, 340},
    };
    for (const Case& c : cases) {
        // A missing sheet reads as an empty map, so the ASSERT below reports both the sheet and
        // the frame.
        const auto frames = readSheet(kResources + "/" + c.sheet + ".plist");
        const auto found = frames.find(c.frame);
        ASSERT_NE(found, frames.end()) << c.sheet << " " << c.frame;
        EXPECT_EQ(found->second.width, c.width) << c.frame;
        EXPECT_EQ(found->second.height, c.height) << c.frame;
    }
}

TEST_F(GeneratedAssetsTest, NumberFontsHaveTwelveCellsFromTheFullStop)
{
    const struct {
        const char* file;
        int width, height;
    } fonts[] = {{"num_white_18.png", 216, 30}, {"num_white_24.png", 288, 40}, {"num_orange_14.png", 168, 24},
                 {"BarCounter02.png", 180, 20}, {"BarCounter01.png", 144, 20}, {"muser_rank_num.png", 144, 20}};
    for (const auto& font : fonts) {
        const std::string png = readFile(kResources + "/Themes/Items/" + font.file);
        ASSERT_GT(png.size(), 24u) << font.file;
        // In a PNG the IHDR width and height are big-endian at offsets 16 and 20, which is why
        // more than 24 bytes are required.
        auto bigEndian = [&](size_t at) {
            return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
                   uint8_t(png[at + 3]);
        };
        // Twelve cells per font: 216 = 12 * 18, 288 = 12 * 24, 168 = 12 * 14, 180 = 12 * 15 and
        // 144 = 12 * 12.
        EXPECT_EQ(static_cast<int>(bigEndian(16)), font.width) << font.file;
        EXPECT_EQ(static_cast<int>(bigEndian(20)), font.height) << font.file;
    }
}

TEST(GeneratedMapsTest, EveryMapPassesTheChecker)
{
    std::string output;
    // The checker's standard output is captured and printed on failure; its standard error is
    // discarded by run.
    EXPECT_EQ(run(std::string(CHECK_MAPS_TOOL) + " --levels " + LEVELS_JSON + " " + kResources, &output), 0) << output;
    // The summary must report all 65 maps and no problems.
    EXPECT_NE(output.find("65 maps checked, 0 problems"), std::string::npos) << output;
}
