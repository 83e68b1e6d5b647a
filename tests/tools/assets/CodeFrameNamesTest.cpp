// Every picture the game code names, found in the generated resources: frame
// names in exactly one sheet, file names as files.
#include "AssetTestSupport.h"


#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace assettest;

namespace {

// Both folders come from macros the build defines.
const std::string kResources = KS_RESOURCE_DIR;
const std::string kClasses = std::string(KS_SOURCE_DIR) + "/Classes";

// Names the program writes or downloads itself: never in the resources.
const std::set<std::string> kMadeAtRunTime = {"game.jpg", "%.2d.png"};

// The literals naming pictures in the game's sources, with the files naming them.
std::map<std::string, std::set<std::string>> pictureLiterals()
{
    std::map<std::string, std::set<std::string>> literals;
    // Matches a quoted literal made only of name characters that ends in .png or .jpg; group 1 is
    // the name without quotes. "%" and "/" are allowed, so patterns such as "Path%d.png" and paths
    // are collected as written.
    const std::regex literal("\"([A-Za-z0-9_%.@~/-]*\\.(png|jpg))\"");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kClasses)) {
        const std::string path = entry.path().string();
        const std::string extension = entry.path().extension().string();
        // Only .cpp and .h files are scanned.
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        const std::string text = readFile(path);
        // A name maps to the set of every source file that writes it, relative to Classes.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            literals[(*it)[1].str()].insert(std::filesystem::relative(path, kClasses).string());
    }
    return literals;
}

// series("Path%d.png", 1, 3) gives Path1.png, Path2.png and Path3.png. The pattern must take
// exactly one int.
std::vector<std::string> series(const char* pattern, int first, int last)
{
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) {
        // snprintf truncates a name longer than 95 characters rather than overflowing.
        char name[96];
        std::snprintf(name, sizeof name, pattern, n);
        names.push_back(name);
    }
    return names;
}

// Heads form the outer loop: joined({"win","lose"}, {"_bg.png","_title.png"}) gives win_bg.png,
// win_title.png, lose_bg.png, lose_title.png.
std::vector<std::string> joined(const std::vector<std::string>& heads, const std::vector<std::string>& tails)
{
    std::vector<std::string> names;
    for (const std::string& head : heads)
        for (const std::string& tail : tails)
            names.push_back(head + tail);
    return names;
}

const std::vector<std::string> kTowerKeys = {"tbottle", "tshit",  "tstar",  "tsun",   "tball",
                                             "ticefan", "tmoon",  "tflashght", "tarrow", "trocket",
                                             "tplane",  "tfish",  "tanchor", "tcuttle"};

// Patterns whose whole range is known, expanded to every name the code can form.
std::map<std::string, std::vector<std::string>> knownRanges()
{
    // The keys are the patterns exactly as the sources write them, so the lookup in the first test
    // finds a literal by its text.
    std::map<std::string, std::vector<std::string>> ranges;
    ranges["Path%d.png"] = series("Path%d.png", 1, 65);
    // 65 levels times 3 gives 195 names, mission1_1.png through mission65_3.png, all under one
    // key.
    for (int level = 1; level <= 65; ++level)
        for (const std::string& name : series(("mission" + std::to_string(level) + "_%d.png").c_str(), 1, 3))
            ranges["mission%d_%d.png"].push_back(name);
    // Only consecutive levels are joined: 64 names, route_1-2.png through route_64-65.png.
    for (int level = 1; level < 65; ++level)
        ranges["route_%d-%d.png"].push_back("route_" + std::to_string(level) + "-" + std::to_string(level + 1) + ".png");
    ranges["stagemap_%d-%d.png"] = {"stagemap_1-10.png"};
    // Page 2 gives stagemap_11-20.png and page 7 gives stagemap_61-70.png. With stagemap_1-10.png
    // these cover blocks of ten.
    for (int page = 2; page <= 7; ++page)
        ranges["stagemap_%d1-%d.png"].push_back("stagemap_" + std::to_string(page - 1) + "1-" +
                                                std::to_string(10 * page) + ".png");
    ranges["stagemap_cloud_%d.png"] = series("stagemap_cloud_%d.png", 1, 4);
    ranges["themeaward_cover_%d.png"] = series("themeaward_cover_%d.png", 1, 4);
    for (const char* part : {"tour_%d_no.png", "tour_%d_pic.png", "tour_%d_text.png"})
        ranges[part] = series(part, 1, 3);
    ranges["lose_tip_%d.png"] = series("lose_tip_%d.png", 1, 7);
    ranges["magic_bomb_%d.png"] = series("magic_bomb_%d.png", 1, 4);
    ranges["magic_bomb_smoke_%d.png"] = series("magic_bomb_smoke_%d.png", 1, 7);
    ranges["GateSmoke%d.png"] = series("GateSmoke%d.png", 1, 7);
    for (const char* fire : {"GateFire1%d.png", "GateFire2%d.png", "GateFire3%d.png"})
        ranges[fire] = series(fire, 1, 6);
    // The "%s" here stands for five bar names, each followed by the two-digit suffix.
    ranges["%s01.png"] = joined({"BarBomb", "BarBlood", "BarSpeed", "BarICE", "BarSlow"}, {"01.png"});
    ranges["%s02.png"] = joined({"BarBomb", "BarBlood", "BarSpeed", "BarICE", "BarSlow"}, {"02.png"});
    // Four patterns times the fourteen keys, e.g. btower_tbottle.png and
    // help_tower_tbottle_desp.png.
    for (const char* part : {"btower_%s.png", "help_tower_%s.png", "help_tower_%s_title.png", "help_tower_%s_desp.png"})
        for (const std::string& key : kTowerKeys) {
            char name[96];
            std::snprintf(name, sizeof name, part, key.c_str());
            ranges[part].push_back(name);
        }
    return ranges;
}

// Names the code puts together from parts rather than from one literal.
std::vector<std::string> builtNames()
{
    std::vector<std::string> names;
    auto add = [&names](const std::vector<std::string>& more) { names.insert(names.end(), more.begin(), more.end()); };
    add(joined({"option_soundfx", "option_bgmusic", "option_gamecenter"}, {"_on.png", "_off.png"}));
    add(joined({"option_title_setting", "option_title_data", "option_title_about", "help_title_tip",
                "help_title_monster", "help_title_tower"},
               {"_active.png", "_disable.png"}));
    add(joined({"win", "lose"}, {"_bg.png", "_title.png"}));
    // The inner join runs first, so this gives eight names, from modetour_pic_chance.png to
    // modetour_text_gate.png.
    add(joined({"modetour_pic_", "modetour_text_"}, joined({"chance", "boss", "2ways", "gate"}, {".png"})));
    add(joined({"newprop_", "bprop_"}, joined({"slow", "ice", "speed", "blood", "bomb"}, {".png"})));
    add(joined({"stower_", "newtower_"}, joined(kTowerKeys, {".png"})));
    add({"stower_trandom.png"});
    add(series("help_tip_%d.png", 1, 4));
    // The boy and old pictures have two numbered variants; the girl and fat pictures have four.
    add(joined({"shop_parvel_boy"}, {".png", "_1.png", "_2.png"}));
    add(joined({"shop_parvel_girl", "shop_parvel_fat"}, {".png", "_1.png", "_2.png", "_3.png", "_4.png"}));
    add(joined({"shop_parvel_old"}, {".png", "_1.png", "_2.png"}));
    return names;
}

// A literal that is only the tail of a name put together in code ("_bg.png").
bool isFragment(const std::string& literal)
{
    // Every literal the regex collects ends in ".png" or ".jpg", so it is never empty and [0] is
    // in range.
    const char c = literal[0];
    // For example, "_bg.png", ".png" and "01.png" count as fragments.
    return c == '_' || c == '.' || (c >= '0' && c <= '9');
}

using CodeFrameNamesTest = SheetReadingTest;

} // namespace

TEST_F(CodeFrameNamesTest, EveryPictureTheCodeNamesIsGenerated)
{
    const auto literals = pictureLiterals();
    // A floor on the count makes a regex or source folder that finds almost nothing fail, rather
    // than pass every check with nothing to test.
    ASSERT_GT(literals.size(), 300u);
    const SheetGroups groups = sheetsByGroup(kResources);
    const auto ranges = knownRanges();
    for (const auto& [name, sources] : literals) {
        if (kMadeAtRunTime.count(name) || isFragment(name))
            continue;
        // Only the first source in sorted order is named, even when several files use the name.
        const std::string where = " (named in " + *sources.begin() + ")";
        SCOPED_TRACE(name + where);
        // The cases are tried in order: a path must be a file; a pattern with a known range must
        // have every expansion in one group; any other pattern must match frames in one group
        // each; a plain name must lie in one group, or be a loose file.
        if (name.find('/') != std::string::npos) {
            expectFileMatching(kResources, name);
        } else if (const auto range = ranges.find(name); range != ranges.end()) {
            for (const std::string& one : range->second)
                EXPECT_EQ(homesOf(one, groups), 1) << one;
        } else if (name.find('%') != std::string::npos) {
            // A pattern whose range is not listed above is only checked against the frames that
            // exist.
            expectFramesMatching(name, groups);
        } else if (homesOf(name, groups) != 1) {
            // Launch pictures are plain files beside the sheets; the share
            // screens name theirs bare, in "Glue/".
            EXPECT_TRUE(homesOf(name, groups) == 0 && (std::filesystem::exists(kResources + "/" + name) ||
                                                       std::filesystem::exists(kResources + "/Glue/" + name)))
                << name << " lies in " << homesOf(name, groups) << " sheets";
        }
    }
}

TEST_F(CodeFrameNamesTest, EveryNameBuiltFromPartsIsGenerated)
{
    // Every built name must lie in exactly one sheet group; a name missing from all sheets fails
    // too.
    const SheetGroups groups = sheetsByGroup(kResources);
    for (const std::string& name : builtNames())
        EXPECT_EQ(homesOf(name, groups), 1) << name;
}
