// The generator itself: same bytes on every run, untouched files when up to
// date, and its parts on small fixtures.
#include "AssetTestSupport.h"
#include "KsTempDir.h"

#include "LevelTable.h"
#include "MapPlan.h"
#include "MapChecker.h"
#include "SheetPacker.h"
#include "SheetLayout.h"
#include "base/KSPoolManager.h"
#include "support/KSFileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>

using namespace assettest;

namespace {

// With an empty stamp, no --stamp is passed; otherwise the stamp path comes before the output
// folder, which is always last.
std::string generate(const std::string& folder, const std::string& stamp = std::string())
{
    return std::string(ASSETGEN_TOOL) + " --levels " + LEVELS_JSON + " --settings " + KS_RESOURCE_DIR +
           "/settings.json " + (stamp.empty() ? "" : "--stamp " + stamp + " ") + folder;
}

} // namespace

// The generator rewrites a file only when its bytes differ, so a second run
// that leaves every back-dated file alone made the same bytes again. A file
// the first run's stamp lists but the second run no longer makes is removed.
TEST(AssetGeneratorTest, ASecondRunMakesTheSameBytesAndTouchesNothing)
{
    // The stamp sits in its own folder, so filesBelow never counts it among the outputs.
    KsTempDir dir, stampDir;
    const std::string stamp = stampDir.file("assets.stamp");
    ASSERT_EQ(run(generate(dir.path(), stamp)), 0);
    const std::vector<std::string> files = filesBelow(dir.path());
    EXPECT_GT(files.size(), 400u);
    std::map<std::string, std::string> before;
    std::map<std::string, std::filesystem::file_time_type> backdated;
    for (const std::string& file : files) {
        const auto path = dir.file(file);
        // Each file is set back one hour; a second run that rewrote it would give it a new time,
        // unlike the one recorded.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
        backdated[file] = std::filesystem::last_write_time(path);
        before[file] = readFile(path);
    }
    // The stamp now lists a file the generator does not make, and that file exists, as if left
    // from an earlier run.
    std::ofstream(stamp, std::ios::app) << "Themes/Dropped.png\n";
    std::ofstream(dir.file("Themes/Dropped.png")) << "old";
    ASSERT_EQ(run(generate(dir.path(), stamp)), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Themes/Dropped.png")));
    // An equal count means the dropped file is gone and nothing new was added.
    EXPECT_EQ(filesBelow(dir.path()).size(), files.size());
    for (const std::string& file : files) {
        EXPECT_TRUE(readFile(dir.file(file)) == before[file]) << file << " differs";
        EXPECT_TRUE(std::filesystem::last_write_time(dir.file(file)) == backdated[file]) << file << " rewritten";
    }
}

TEST(AssetGeneratorTest, RefusesMissingOrDamagedInputs)
{
    KsTempDir dir;
    // A cut-off JSON array.
    std::ofstream(dir.file("levels.json")) << "{\"levels\": [";
    std::ofstream(dir.file("settings.json")) << "{}";
    const std::string tool = ASSETGEN_TOOL;
    // Each run must fail: damaged levels, an empty settings object, and finally no settings and no
    // output folder.
    EXPECT_NE(run(tool + " --levels " + dir.file("levels.json") + " --settings " + KS_RESOURCE_DIR +
                  "/settings.json " + dir.file("out")), 0);
    EXPECT_NE(run(tool + " --levels " + LEVELS_JSON + " --settings " + dir.file("settings.json") + " " +
                  dir.file("out")), 0);
    EXPECT_NE(run(tool + " --levels " + LEVELS_JSON), 0);
}

TEST(LevelTableTest, RejectsMalformedTables)
{
    // Inputs that must all be refused: empty text, a top-level array, no levels, a level without a
    // number, theme 5, a first level numbered 2, a string entry, and a number far beyond int.
    const char* const bad[] = {
        "",
        "[]",
        "{\"levels\": []}",
        "{\"levels\": [{\"theme\": 1}]}",
        "{\"levels\": [{\"level\": 1, \"theme\": 5}]}",
        "{\"levels\": [{\"level\": 2, \"theme\": 1}]}",
        "{\"levels\": [\"level\"]}",
        "{\"levels\": [{\"level\": 1e30, \"theme\": 1}]}",
    };
    for (const char* text : bad) {
        LevelTable table;
        std::string error;
        // Refusing a table must also give a message.
        EXPECT_FALSE(table.parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    LevelTable table;
    std::string error;
    // The 7 in obstacleNames is dropped while the level still parses, as the check on
    // obstacleNames shows.
    ASSERT_TRUE(table.parse("{\"levels\": [{\"level\": 1, \"theme\": 2, \"obstacleNames\": [\"S3Ob1\", 7],"
                            " \"hiddenTowers\": [{\"kind\": 51, \"count\": 3}]}]}",
                            error))
        << error;
    ASSERT_EQ(table.levels().size(), 1u);
    EXPECT_EQ(table.levels()[0].obstacleNames, std::vector<std::string>{"S3Ob1"});
    EXPECT_EQ(table.levels()[0].hiddenTowers.at(0).count, 3);
}

// A level introduces the first kind of its list that no earlier level offers;
// the random tower introduces nothing, and the tutorial map marks no tower new.
TEST(LevelTableTest, EachTowerKindIsIntroducedByTheFirstLevelOfferingIt)
{
    LevelTable table;
    std::string error;
    ASSERT_TRUE(table.parse(R"({"levels": [{"level": 1, "theme": 1, "towerKinds": [49]},
        {"level": 2, "theme": 1, "towerKinds": [49, 50]}, {"level": 3, "theme": 1, "towerKinds": [63]},
        {"level": 4, "theme": 1, "towerKinds": [50, 52, 51]}, {"level": 5, "theme": 1, "towerKinds": [51, 49]}]})",
                            error))
        << error;
    // Level 1 brings 49 and level 2 brings 50. Level 3 offers only 63, which brings nothing. Level
    // 4 brings 52, the first unseen kind in its list, so 51 after it is not introduced. Level 5's
    // 51 and 49 were both offered before.
    const int introduced[] = {49, 50, 0, 52, 0};
    // Level 1 introduces 49, but the tutorial map marks nothing new, so newTowerKind gives 0
    // there.
    const int markedNew[] = {0, 50, 0, 52, 0};
    for (size_t i = 0; i < table.levels().size(); ++i) {
        EXPECT_EQ(table.levels()[i].introducedTowerKind, introduced[i]) << "level " << i + 1;
        EXPECT_EQ(MapPlanner::newTowerKind(table.levels()[i]), markedNew[i]) << "level " << i + 1;
    }
}

TEST(SheetPackerTest, PlacesFramesApartWithinTheTexture)
{
    std::vector<FrameLayout> frames;
    // Sizes spread from 20 to 169 wide and 10 to 129 high: i = 3 gives 131 by 49.
    for (int i = 0; i < 40; ++i)
        frames.push_back({"f" + std::to_string(i), 20 + (i * 37) % 150, 10 + (i * 53) % 120, nullptr});
    // One frame as large as a whole background, 1136 by 640.
    frames.push_back({"wide", 1136, 640, nullptr});
    SheetPacker packer;
    ASSERT_TRUE(packer.pack(frames));
    const auto& at = packer.placements();
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_LE(at[i].x + frames[i].width, packer.width());
        EXPECT_LE(at[i].y + frames[i].height, packer.height());
        for (size_t j = i + 1; j < frames.size(); ++j) {
            // Two rectangles are apart when one lies wholly left of, right of, above or below the
            // other; shared edges count as apart.
            const bool apart = at[i].x + frames[i].width <= at[j].x || at[j].x + frames[j].width <= at[i].x ||
                               at[i].y + frames[i].height <= at[j].y || at[j].y + frames[j].height <= at[i].y;
            EXPECT_TRUE(apart) << frames[i].name << " overlaps " << frames[j].name;
        }
    }
    SheetPacker tooBig;
    // A frame 5000 wide must be refused.
    EXPECT_FALSE(tooBig.pack({{"huge", 5000, 10, nullptr}}));
}

namespace {

// A one-level table for the checker fixtures: level 14 is timed and needs SC1Ob1.
LevelNeeds timedLevel()
{
    LevelNeeds needs;
    needs.level = 14;
    needs.looping = true;
    needs.obstacleNames = {"SC1Ob1"};
    return needs;
}

// Four 70 by 70 tower sites side by side along y = 70.
const char* const kSites = R"(
  <object name="Obj1" x="0" y="70" width="70" height="70"/>
  <object name="Obj2" x="70" y="70" width="70" height="70"/>
  <object name="Obj3" x="140" y="70" width="70" height="70"/>
  <object name="Obj4" x="210" y="70" width="70" height="70"/>)";

// Five points tracing a rectangle with axis-aligned sides; the last repeats the first, so the path
// loops.
const char* const kLoop = R"(
  <object name="PT1" x="70" y="175"/><object name="PT2" x="770" y="175"/>
  <object name="PT3" x="770" y="455"/><object name="PT4" x="70" y="455"/><object name="PT5" x="70" y="175"/>)";

std::string mapText(const std::string& prop, const std::string& objects)
{
    // A 13 by 8 map of 70-pixel tiles with one "prop" property and the given objects in a PATH
    // group.
    return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"13\" height=\"8\" "
           "tilewidth=\"70\" tileheight=\"70\">\n <properties><property name=\"prop\" value=\"" +
           prop + "\"/></properties>\n <objectgroup name=\"PATH\">" + objects + "\n </objectgroup>\n</map>\n";
}

} // namespace

TEST(MapCheckerTest, FindsWhatAMapLacks)
{
    // A plain TEST, so it pushes and purges the same engine state that SheetReadingTest sets up.
    kestrel::KSPoolManager::sharedPoolManager()->push();
    const std::string chest = R"(<object name="SC1Ob1" x="840" y="490" width="70" height="70"/>)";
    // An attribute tail that leaves the tag open for properties; this tile ends where the chest
    // below it begins, so the two do not overlap.
    const std::string free = R"( x="840" y="420" width="70" height="70">)";
    // An empty isNew writes no "new" property at all.
    auto tower = [&](const char* name, const char* isNew) {
        return "<object name=\"" + std::string(name) + "\"" + free + "<properties><property name=\"type\" value=\"1\"/>" +
               (*isNew ? "<property name=\"new\" value=\"" + std::string(isNew) + "\"/>" : "") +
               "</properties></object>";
    };
    // The map every case builds on, which must pass the checker as it stands.
    const std::string sound = std::string(kLoop) + kSites + chest;
    const struct {
        const char* what;
        std::string prop;
        std::string objects;
        const char* problem; // empty: the map is sound
        int introduces = 0;  // the tower kind the level offers first
    } cases[] = {
        {"new tower marked", "SC1", sound + tower("2T1", "true"), "", 50},
        {"new tower unmarked", "SC1", sound + tower("2T1", ""), "but no tower on its map is marked new", 50},
        {"new tower marked false", "SC1", sound + tower("2T1", "false"), "is marked new", 50},
        {"another kind marked new", "SC1", sound + tower("3T1", "1"), "the map marks kind 51", 50},
        {"new tower on a level that introduces none", "SC1", sound + tower("2T1", "true"), "introduces none"},
        {"sound", "SC1", std::string(kLoop) + kSites + chest, ""},
        {"no loop", "SC1",
         std::string(R"(<object name="PT1" x="70" y="175"/><object name="PT2" x="770" y="175"/>)"
                     R"(<object name="PT3" x="770" y="455"/>)") + kSites + chest,
         "does not loop"},
        {"missing obstacle", "", std::string(kLoop) + kSites, "SC1Ob1 is missing"},
        {"obstacle on the path", "SC1",
         std::string(kLoop) + kSites + R"(<object name="SC1Ob1" x="70" y="140" width="70" height="70"/>)",
         "overlaps"},
        {"wrong size", "SC1",
         std::string(kLoop) + kSites + R"(<object name="SC1Ob1" x="840" y="420" width="140" height="70"/>)",
         "not its frame size"},
        {"diagonal path", "SC1",
         std::string(R"(<object name="PT1" x="70" y="175"/><object name="PT2" x="770" y="455"/>)"
                     R"(<object name="PT3" x="70" y="175"/>)") + kSites + chest,
         "not axis-aligned"},
        {"gate without gate level", "SC1,DB1",
         std::string(kLoop) + kSites + chest + R"(<object name="DB1Ob1" x="840" y="70" width="140" height="140"/>)",
         "a gate on a level without one"},
    };
    // Each case writes its own map into a fresh temporary folder.
    for (const auto& c : cases) {
        KsTempDir dir;
        std::ofstream(dir.file("map.tmx")) << mapText(c.prop, c.objects);
        LevelNeeds needs = timedLevel();
        // A case that gives no kind introduces 0.
        needs.introducedTowerKind = c.introduces;
        const std::vector<std::string> problems = MapChecker::check(dir.file("map.tmx"), needs);
        // An empty problem means the map must pass with no problems. Otherwise some reported
        // problem must contain the given text.
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems.front());
            continue;
        }
        bool found = false;
        for (const std::string& problem : problems)
            found = found || problem.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
    }
    KsTempDir empty;
    // A map file that does not exist must give at least one problem.
    EXPECT_FALSE(MapChecker::check(empty.file("none.tmx"), timedLevel()).empty());
    kestrel::KSPoolManager::purgePoolManager();
    kestrel::KSFileUtils::purgeFileUtils();
}

TEST(MapPlannerTest, OutlandishNeedsStillGiveABoardOfSeparateBlocks)
{
    LevelNeeds needs;
    needs.level = 40;
    needs.theme = 3;
    needs.looping = true;
    // Includes an empty name and names beyond the usual numbering.
    needs.obstacleNames = {"B1Ob500", "Ob3", "", "S3Ob2"};
    needs.namedObstacles = 1000000;
    needs.hiddenTowers = {{0, 2000000000}, {400, 5}};
    needs.missingTowerKinds = {-7, 62};
    const MapPlan plan = MapPlanner::plan(needs);
    // Needs this large cannot all be met, so the plan is incomplete, but every block it does place
    // must still be in range and apart.
    EXPECT_FALSE(plan.complete);
    std::set<int> taken;
    for (const MapPlan::Tile& tile : plan.pathTiles())
        taken.insert(tile.row * 100 + tile.column);
    for (const MapPlan::Obstacle& obstacle : plan.obstacles) {
        EXPECT_GE(obstacle.type, -2) << obstacle.name();
        EXPECT_LE(obstacle.type, 17) << obstacle.name();
        for (int r = 0; r < obstacle.rows; ++r) {
            for (int c = 0; c < obstacle.columns; ++c) {
                // Tile takes the column first, then the row.
                const MapPlan::Tile tile{obstacle.at.column + c, obstacle.at.row + r};
                EXPECT_TRUE(tile.column >= 0 && tile.column < MapPlan::kColumns && tile.row >= 0 &&
                            tile.row < MapPlan::kRows)
                    << obstacle.name();
                // The insert fails when the path or an earlier obstacle already holds the tile.
                EXPECT_TRUE(taken.insert(tile.row * 100 + tile.column).second) << obstacle.name() << " overlaps";
            }
        }
    }
}

// A level without start gold gets a tower of each offered kind beside the
// path, on tiles nothing else takes; every layout is a long walk.
TEST(MapPlannerTest, GoldlessLevelsGetStandingTowersAndPathsAreLong)
{
    for (int level = 1; level <= 12; ++level) {
        LevelNeeds needs;
        needs.level = level;
        needs.theme = 1;
        // Even levels start without gold; levels 3, 6, 9 and 12 also get two paths.
        needs.startGold = level % 2 == 0 ? 0 : 400;
        needs.twoPaths = level % 3 == 0;
        needs.towerKinds = {49, 50, 51, 63};
        needs.obstacleNames = {"L1Ob1", "L1Ob2"};
        const MapPlan plan = MapPlanner::plan(needs);
        EXPECT_TRUE(plan.complete) << level;
        for (const auto* path : {&plan.path, &plan.path2}) {
            int length = 0;
            // Adds the column and row steps between successive points, except the final pair, so
            // the total counts tiles walked. An empty second path passes.
            for (size_t i = 0; i + 2 < path->size(); ++i)
                length += std::abs((*path)[i + 1].column - (*path)[i].column) +
                          std::abs((*path)[i + 1].row - (*path)[i].row);
            EXPECT_TRUE(path->empty() || length >= 18) << level << ": a walk of " << length << " tiles";
        }
        // Without gold, the offered kinds 49, 50 and 51 get one tower each and 63 gets none; with
        // gold, there are no towers.
        ASSERT_EQ(plan.towers.size(), needs.startGold == 0 ? 3u : 0u) << level;
        std::set<int> taken;
        for (const MapPlan::Tile& tile : plan.pathTiles())
            taken.insert(tile.row * 100 + tile.column);
        for (const MapPlan::Tile& tile : plan.sites)
            taken.insert(tile.row * 100 + tile.column);
        for (const MapPlan::Obstacle& obstacle : plan.obstacles)
            for (int r = 0; r < obstacle.rows; ++r)
                for (int c = 0; c < obstacle.columns; ++c)
                    taken.insert((obstacle.at.row + r) * 100 + obstacle.at.column + c);
        for (size_t i = 0; i < plan.towers.size(); ++i) {
            const MapPlan::PresetTower& tower = plan.towers[i];
            // Towers come in the order of their kinds.
            EXPECT_EQ(tower.kind, 49 + static_cast<int>(i));
            // Path, sites and obstacles are all taken by now, so the tower's tile must be new.
            EXPECT_TRUE(taken.insert(tower.at.row * 100 + tower.at.column).second) << level << " overlaps";
            bool beside = false;
            for (const MapPlan::Tile& p : plan.pathTiles())
                beside = beside || std::abs(p.column - tower.at.column) + std::abs(p.row - tower.at.row) == 1;
            EXPECT_TRUE(beside) << level;
        }
    }
}

// The kind a level introduces stands beside the path, marked new, on a tile of
// its own; on a level without gold its standing tower is the one marked.
TEST(MapPlannerTest, TheIntroducedKindStandsBesideThePathMarkedNew)
{
    for (int startGold : {400, 0}) {
        LevelNeeds needs;
        needs.level = 2;
        needs.startGold = startGold;
        needs.towerKinds = {49, 50};
        needs.introducedTowerKind = 50;
        const MapPlan plan = MapPlanner::plan(needs);
        std::vector<MapPlan::PresetTower> marked;
        for (const MapPlan::PresetTower& tower : plan.towers)
            if (tower.isNew)
                marked.push_back(tower);
        ASSERT_EQ(marked.size(), 1u) << startGold;
        EXPECT_EQ(marked[0].kind, 50);
        // With gold, only the marked tower stands. Without gold, each of the two kinds has one,
        // and the marked one is kind 50's.
        EXPECT_EQ(plan.towers.size(), startGold == 0 ? 2u : 1u);
        // The marked tower must not take one of the plan's building sites.
        EXPECT_EQ(std::count(plan.sites.begin(), plan.sites.end(), marked[0].at), 0);
        bool beside = false;
        for (const MapPlan::Tile& p : plan.pathTiles())
            beside = beside || std::abs(p.column - marked[0].at.column) + std::abs(p.row - marked[0].at.row) == 1;
        EXPECT_TRUE(beside) << startGold;
    }
}
