/*
 * Runs the battle simulator tool as a child process and checks the single JSON line it prints, its
 * exit status and its error text. The tool is found at BATTLE_SIM_TOOL and reads resources from
 * KS_RESOURCE_DIR. Fixture tests work in their own KsTempDir, which holds logs, scripts and a
 * damaged resource tree. The BattleSimFormats tests call the library parts directly: SimResult's
 * JSON round trip, the ScriptPlayer and PlayPlan parsers, RetrySearch's order of tries and choice
 * of kept result, and LevelFanOut with fakeBattle as the program each forked child runs.
 */
#include "KsTempDir.h"
#include "LevelFanOut.h"
#include "PlayPlan.h"
#include "RetrySearch.h"
#include "ScriptPlayer.h"
#include "SimResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include <sys/wait.h>

namespace {

// status stays -1 when popen fails or the child does not exit normally, and parsed stays false
// until the first output line reads as a SimResult.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
    SimResult result;
    bool parsed = false;
};

// The tool with these arguments; its standard output and error apart.
ToolRun runTool(const std::string& arguments, const std::string& errFile)
{
    // When popen fails, this empty run comes back with parsed false, so callers'
    // ASSERT_TRUE(run.parsed) fails and prints the empty out and err.
    ToolRun run;
    // The command goes through the shell: standard error is redirected to a file because popen
    // captures only standard output. Arguments are split by the shell, which is why the focus test
    // single-quotes a plan containing ';'.
    const std::string command = std::string(BATTLE_SIM_TOOL) + " --resources " + KS_RESOURCE_DIR + " " + arguments +
                                " 2>" + errFile;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got = 0;
    // Reads until fread returns 0 at end of stream, in 4096-byte chunks.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    // A child killed by a signal also gives -1, which keeps it apart from the tool's 0 on success
    // and 2 on bad arguments.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose, when the child has finished writing it.
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only text before the first newline is parsed; with no newline, find gives npos and the whole
    // output is tried. The --help usage text never parses, but that test checks only status and
    // output.
    run.parsed = SimResult::fromJson(run.out.substr(0, run.out.find('\n')), run.result);
    return run;
}

class BattleSimTest : public ::testing::Test {
protected:
    // Every call reuses stderr.txt; the shell's 2> truncates it, so err holds only that run's
    // messages.
    ToolRun tool(const std::string& arguments) { return runTool(arguments, m_dir.file("stderr.txt")); }
    std::filesystem::path file(const std::string& name) const { return m_dir.file(name); }
    KsTempDir m_dir;
};

TEST_F(BattleSimTest, ShortLevelsOfEveryKindArePlayedToTheirEnd)
{
    const struct {
        int level;
        const char* kind;
        // A null result accepts a win or a loss, but the battle must still finish.
        const char* result;  // null: either end
    } levels[] = {
        {1, "first", "win"}, {2, "second", "win"}, {29, "gate", "win"}, {28, "timed", nullptr}, {22, "two-path", nullptr},
    };
    for (const auto& l : levels) {
        SCOPED_TRACE(std::string(l.kind) + " level " + std::to_string(l.level));
        // A fixed seed so every run of the test plays the same battles.
        const ToolRun run = tool("--level " + std::to_string(l.level) + " --seed 8");
        ASSERT_TRUE(run.parsed) << run.out << run.err;
        EXPECT_EQ(run.status, 0);
        const SimResult& r = run.result;
        EXPECT_EQ(r.level, l.level);
        EXPECT_EQ(r.seed, 8u);
        EXPECT_TRUE(r.finished()) << r.result;
        if (l.result) {
            EXPECT_EQ(r.result, l.result);
        }
        const bool won = r.result == "win";
        // A cup of 1 to 3 goes with a win and 0 with a loss. A win must leave the parvel 1 to 10
        // hit points, a loss 0 to 10.
        EXPECT_EQ(r.cup >= 1, won);
        EXPECT_GE(r.cup, 0);
        EXPECT_LE(r.cup, 3);
        EXPECT_GE(r.parvelHp, won ? 1 : 0);
        EXPECT_LE(r.parvelHp, 10);
        EXPECT_GE(r.towersBuilt, 1);
        EXPECT_GT(r.goldSpent, 0);
        EXPECT_GT(r.kills, 0);
        EXPECT_GE(r.missionsDone, 0);
        EXPECT_LE(r.missionsDone, 3);
        EXPECT_GT(r.frames, 0);
        // Simulated time is frames at 60 per second; for example, 48750 frames is 812.5 seconds.
        EXPECT_NEAR(r.simSeconds, r.frames / 60.0, 0.01);
        EXPECT_GT(r.playSeconds, 0.0);
        EXPECT_GE(r.wallSeconds, r.playSeconds);
        EXPECT_GE(r.mostAlive, 1);
        EXPECT_GE(r.wave, 1);
        EXPECT_LE(r.wave, r.waves);
        if (won && l.level != 29) { // a gate level ends in whichever cycle the gate falls
            EXPECT_EQ(r.wave, r.waves);
        }
        // Every hit point lost is a monster that got through on some path.
        const int leaks = r.leaks[0] + r.leaks[1];
        // Hit points below 10 exactly when some path leaked, and firstLeakWave is 0 exactly when
        // none did.
        EXPECT_EQ(leaks > 0, r.parvelHp < 10) << leaks;
        EXPECT_EQ(r.firstLeakWave > 0, leaks > 0);
        EXPECT_LE(r.firstLeakWave, r.wave);
        EXPECT_FALSE(r.plan.empty());
    }
}

TEST_F(BattleSimTest, WithoutAPlayerLevelOneIsLostAndItsReplayIsTheSameBattle)
{
    // With no player nothing is built or spent, so level 1 must be lost with the parvel at 0.
    const ToolRun none = tool("--level 1 --player none");
    ASSERT_TRUE(none.parsed) << none.out << none.err;
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.result.result, "lose");
    EXPECT_EQ(none.result.cup, 0);
    EXPECT_EQ(none.result.parvelHp, 0);
    EXPECT_EQ(none.result.towersBuilt, 0);
    EXPECT_EQ(none.result.goldSpent, 0);

    // Tries are forks of the tool: the one kept is the battle a run of its own gives.
    const ToolRun tries = tool("--level 1 --player none --tries 2");
    ASSERT_TRUE(tries.parsed) << tries.out << tries.err;
    // Plays the kept try's seed alone, adding --mercy 1 only if that try had mercy. Matching
    // result, frames, kills and wave show that a forked try is the same battle as a separate run.
    const ToolRun alone = tool("--level 1 --player none --seed " + std::to_string(tries.result.seed) +
                               (tries.result.mercy ? " --mercy 1" : ""));
    ASSERT_TRUE(alone.parsed) << alone.out << alone.err;
    // The first newline is the last character, so the tries run printed exactly one line.
    EXPECT_EQ(tries.out.find('\n'), tries.out.size() - 1) << "one line: " << tries.out;
    EXPECT_EQ(tries.result.result, alone.result.result);
    EXPECT_EQ(tries.result.frames, alone.result.frames);
    EXPECT_EQ(tries.result.kills, alone.result.kills);
    EXPECT_EQ(tries.result.wave, alone.result.wave);

    // The built-in player's log is a script that replays its battle.
    const ToolRun greedy = tool("--level 1 --seed 3 --log " + file("game.txt").string());
    ASSERT_TRUE(greedy.parsed) << greedy.out << greedy.err;
    const ToolRun replay = tool("--level 1 --seed 3 --player " + file("game.txt").string());
    ASSERT_TRUE(replay.parsed) << replay.out << replay.err;
    // Gold, towers, kills and hit points of the logged battle and of its replay, compared pair by
    // pair.
    for (const auto& [mine, theirs] : {std::pair{greedy.result.goldSpent, replay.result.goldSpent},
                                      {greedy.result.towersBuilt, replay.result.towersBuilt},
                                      {greedy.result.kills, replay.result.kills},
                                      {greedy.result.parvelHp, replay.result.parvelHp}})
        EXPECT_EQ(mine, theirs);
    EXPECT_EQ(greedy.result.result, replay.result.result);
    EXPECT_EQ(greedy.result.frames, replay.result.frames);
}

TEST_F(BattleSimTest, AOneTargetSlowIsBuiltBesideTheDamageTowersItHelps)
{
    // Level 27 offers planes and ice fans: a fan's own damage is low, its
    // worth is the time it keeps monsters under the planes.
    const ToolRun run = tool("--level 27 --seed 1 --log " + file("game.txt").string());
    ASSERT_TRUE(run.parsed) << run.out << run.err;
    std::ifstream log(file("game.txt"));
    std::vector<std::pair<float, float>> planes;
    int fans = 0;
    std::string line;
    while (std::getline(log, line)) {
        int kind = 0;
        float x = 0.0f;
        float y = 0.0f;
        // %*f skips the leading time, and all three fields must match, so upgrade, sell and other
        // lines are skipped. For example, "12.5 build 54 at 300,210" gives kind 54 at 300,210.
        if (std::sscanf(line.c_str(), "%*f build %d at %f,%f", &kind, &x, &y) != 3)
            continue;
        // Kind 59 builds go into planes; each kind 54 build below is checked only against planes
        // logged before it.
        if (kind == 59)
            planes.emplace_back(x, y);
        if (kind != 54)
            continue;
        ++fans;
        const bool besidePlane = std::any_of(planes.begin(), planes.end(), [&](const auto& p) {
            // Strictly under 200 units; a plane at 100,200 and a fan at 220,360 are hypot(120,
            // 160) = 200 apart, which fails.
            return std::hypot(p.first - x, p.second - y) < 200.0f;
        });
        EXPECT_TRUE(besidePlane) << line;
    }
    // At least one fan, since otherwise the loop checks nothing.
    EXPECT_GE(fans, 1);
}

TEST_F(BattleSimTest, FocusMarksOnlyAMonsterStrongerByNatureThanTheOthers)
{
    // Level 44's second wave is of equal monsters: marking whichever one is
    // alone or unhurt turned the towers to and fro and lost the level there.
    const ToolRun run = tool("--level 44 --seed 3 --mercy 1 --plan 'style=0;focus=1'");
    ASSERT_TRUE(run.parsed) << run.out << run.err;
    EXPECT_GE(run.result.wave, 5);
    EXPECT_GT(run.result.kills, 50);
}

TEST_F(BattleSimTest, BadArgumentsAndDamagedMapsGetAClearError)
{
    // The generated resources with level 1's map cut short.
    namespace fs = std::filesystem;
    const fs::path real(KS_RESOURCE_DIR);
    // Builds a copy of the resources from symlinks. Only the Themes and Themes/Maps folders are
    // made as real directories, and BG01.tmx is left out so it can be written below.
    for (const fs::path& folder : {fs::path(), fs::path("Themes"), fs::path("Themes/Maps")}) {
        fs::create_directories(file("broken") / folder);
        for (const auto& item : fs::directory_iterator(real / folder)) {
            const fs::path name = folder / item.path().filename();
            if (name != "Themes" && name != "Themes/Maps" && name != "Themes/Maps/BG01.tmx")
                fs::create_symlink(item.path(), file("broken") / name);
        }
    }
    // Level 1's map file, replaced by XML that breaks off mid-element.
    std::ofstream(file("broken/Themes/Maps/BG01.tmx")) << "<map width=\"3\"><objectgroup";
    std::ofstream(file("bad-script.txt").string()) << "# a comment\n1.5 build 49 at 100,200\n2 explode\n";
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"--level 0", "outside the table"},
        {"--level 66", "outside the table"},
        {"--level seven", "--level takes a level number"},
        {"--level 1 --speed 9", "--speed takes"},
        {"--level 1 --seed -4", "--seed takes"},
        {"--level 1 --levels all", "either --level N or --levels all"},
        {"--level 1 --shuffle 2", "unknown option --shuffle"},
        {"--level 1 --plan style=9", "--plan: bad plan item \"style=9\""},
        {"--level 1 --mercy yes", "--mercy takes 0 or 1"},
        {"--level 1 --player " + file("missing.txt").string(), "cannot read the script"},
        {"--level 1 --player " + file("bad-script.txt").string(), "line 3: expected build KIND"},
        {"--level 1 --resources " + file("broken").string(), "level 1 cannot be played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = tool(c.arguments);
        // Each case must exit with 2, and its message must appear somewhere in standard error.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const ToolRun help = tool("--help");
    // --help exits 0 and prints its usage on standard output.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: battle_sim"), std::string::npos) << help.out;
}

TEST(BattleSimFormats, ResultLinesReadBackAndScriptsRejectWhatTheyCannotMean)
{
    SimResult r;
    r.level = 12;
    r.seed = 99;
    r.result = "win";
    r.cup = 2;
    r.parvelHp = 7;
    r.goldSpent = 4321;
    r.towersBuilt = 9;
    r.kills = 180;
    r.missionsDone = 2;
    r.simSeconds = 812.5;
    r.wallSeconds = 1.25;
    r.playSeconds = 0.75;
    r.mostAlive = 31;
    r.wave = 12;
    r.waves = 20;
    r.frames = 48750;
    r.leaks[1] = 4;
    r.firstLeakWave = 7;
    r.goldLeft = 35;
    r.freeSites = 3;
    // Beyond the range of a 32-bit int, so the round trip must carry a wider hpLeft.
    r.hpLeft = 2500000000L;
    r.mercy = true;
    r.plan = "style=1;up=2;end=0;paths=1,1;noise=0/0";
    r.kinds = {52, 55, 58};
    SimResult back;
    ASSERT_TRUE(SimResult::fromJson(r.toJson(), back));
    // Comparing the JSON text requires every field that is written to read back unchanged.
    EXPECT_EQ(back.toJson(), r.toJson());
    // A damaged kind list reads as none; the rest of the line stands.
    std::string damaged = r.toJson();
    // Turns the kind list "52,55,..." into "52,x5,..."; the line still parses, with kinds empty
    // and the plan kept.
    damaged.replace(damaged.find("52,55"), 5, "52,x5");
    ASSERT_TRUE(SimResult::fromJson(damaged, back));
    EXPECT_TRUE(back.kinds.empty());
    EXPECT_EQ(back.plan, r.plan);
    // A line holding only a level, and text that is not JSON, are both rejected.
    EXPECT_FALSE(SimResult::fromJson("{\"level\":1}", back));
    EXPECT_FALSE(SimResult::fromJson("not json", back));

    std::vector<ScriptPlayer::Action> actions;
    std::string error;
    // Blank and '#' lines are skipped, and the actions are sorted by time, so the build at 2.5
    // comes before the upgrade at 9.
    ASSERT_TRUE(ScriptPlayer::parse("\n# game\n9 upgrade 35,140\n2.5 build 49 at 35,140\n30 sell 35,140\n40 prop 2\n"
                                    "41 target 300,210\n42 release\n",
                                    actions, error))
        << error;
    ASSERT_EQ(actions.size(), 6u);
    EXPECT_EQ(actions[0].verb, "build");  // in time order
    EXPECT_EQ(actions[0].kind, 49);
    EXPECT_FLOAT_EQ(actions[0].y, 140.0f);
    EXPECT_EQ(actions[3].verb, "prop");
    EXPECT_EQ(actions[4].verb, "target");
    EXPECT_FLOAT_EQ(actions[4].x, 300.0f);
    EXPECT_EQ(actions[5].verb, "release");
    for (const char* bad : {"x build 49 at 1,2", "-1 sell 1,2", "3", "3 build 49 1,2", "3 build 49 at 1;2",
                            "3 upgrade 1,2 now", "3 sell nan,2", "inf prop 1", "3 target", "3 release 1,2"}) {
        EXPECT_FALSE(ScriptPlayer::parse(bad, actions, error)) << bad;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

TEST(BattleSimFormats, PlansReadBackAndRejectWhatIsOutOfRange)
{
    PlayPlan plan;
    plan.style = 3;
    plan.upgradeWeight = 2.5;
    plan.endBias = -1.25;
    plan.pathWeight[1] = 3.0;
    plan.siteNoise = 0.3;
    plan.noiseSeed = 4000000000u;
    plan.kindWeight = {{52, 4.0}, {58, 0.25}};
    plan.loopChase = true;
    plan.farm = 2.5;
    plan.lookahead = false;
    PlayPlan back;
    std::string error;
    // toString and parse round-trip. weightOf answers 1.0 for kind 49, which the plan does not
    // list.
    ASSERT_TRUE(PlayPlan::parse(plan.toString(), back, error)) << error;
    EXPECT_EQ(back.toString(), plan.toString());
    EXPECT_DOUBLE_EQ(back.weightOf(52), 4.0);
    EXPECT_DOUBLE_EQ(back.weightOf(49), 1.0);
    EXPECT_DOUBLE_EQ(back.farm, 2.5);
    EXPECT_FALSE(back.lookahead);
    EXPECT_EQ(PlayPlan::forSeed(1).style, 0u);
    EXPECT_EQ(PlayPlan::forSeed(4).style, 3u);
    // Each item alone must fail, and the error must name it as a bad plan item.
    for (const char* bad : {"style=4", "style=1.5", "up=0", "up=x", "end=9", "paths=1", "paths=1,-2", "noise=0.3",
                            "noise=2/1", "kinds=48:2", "kinds=52", "kinds=52:-1", "loopchase=2", "farm=-1", "lookahead=yes", "colour=red",
                            "style"}) {
        EXPECT_FALSE(PlayPlan::parse(bad, back, error)) << bad;
        EXPECT_NE(error.find("bad plan item"), std::string::npos) << error;
    }
}

TEST(BattleSimFormats, RetriesPlayTheStylesThenVaryTheFurthestPlansTowardsTheirLeakingPath)
{
    RetrySearch search(10, 9);
    // A lost battle leaks only on path index 1, so the varied plans below are expected to weigh
    // that path more.
    auto battle = [](unsigned seed, const char* result, int wave, const std::string& plan) {
        SimResult r;
        r.level = 5;
        r.seed = seed;
        r.result = result;
        r.wave = wave;
        r.waves = 20;
        r.plan = plan;
        r.leaks[1] = std::string(result) == "lose" ? 6 : 0;
        return r;
    };
    std::vector<std::string> args;
    // One try a style, each with its own seed; after three losses the game's mercy.
    const int furthest = 2;
    // Seeds run 10, 11, 12 and so on, one per style try; from kMercyAfter on, each try also gets
    // --mercy 1.
    for (int attempt = 0; attempt < RetrySearch::kStyleTries; ++attempt) {
        ASSERT_TRUE(search.next(5, args));
        std::vector<std::string> expected = {"--seed", std::to_string(10 + attempt)};
        if (attempt >= RetrySearch::kMercyAfter)
            expected.insert(expected.end(), {"--mercy", "1"});
        EXPECT_EQ(args, expected);
        const unsigned seed = 10u + static_cast<unsigned>(attempt);
        // Only try 2 reaches wave 15 and the rest reach 8, so the kept try is seed 12.
        search.record(5, battle(seed, "lose", attempt == furthest ? 15 : 8, PlayPlan::forSeed(seed).toString()));
    }
    EXPECT_EQ(search.kept(5).seed, 12u);
    // Then plans of the furthest tries, varied, the leaking second path weighing more.
    for (int attempt = 0; attempt < 4; ++attempt) {
        ASSERT_TRUE(search.next(5, args));
        // The layout is --seed, seed, --mercy, 1, --plan, plan. These losses reach only wave 9,
        // below the kept 15, so the kept try does not change.
        ASSERT_EQ(args.size(), 6u);
        EXPECT_EQ(args[2], "--mercy");
        EXPECT_EQ(args[4], "--plan");
        PlayPlan varied;
        std::string error;
        ASSERT_TRUE(PlayPlan::parse(args[5], varied, error)) << error;
        EXPECT_GT(varied.pathWeight[1], varied.pathWeight[0]);
        EXPECT_GT(varied.siteNoise, 0.0);
        SimResult lost = battle(20 + attempt, "lose", 9, args[5]);
        lost.mercy = true;
        search.record(5, lost);
    }
    // The first win ends the level's tries and is kept.
    ASSERT_TRUE(search.next(5, args));
    search.record(5, battle(30, "win", 20, args[5]));
    // Once a win is recorded, next refuses further tries, and the win with its plan is kept.
    EXPECT_FALSE(search.next(5, args));
    EXPECT_EQ(search.kept(5).result, "win");
    EXPECT_EQ(search.kept(5).plan, args[5]);
    // Without mercy no try has it. A level lost in its first waves stops after
    // two thirds of its tries, one lost in its last two waves gets many times
    // as many, those beyond the first nine in batches; a battle without a
    // result stops at once.
    RetrySearch plain(1, 9, false);
    // Each tuple is a level, the wave its attempt 1 reaches, and the tries expected. The other
    // attempts reach only wave 1, so the kept wave is the tuple's. Level 8, lost at wave 19 of 20,
    // gets 9 times kCloseTries tries, played singly for the first nine and in kBatch batches
    // after.
    for (const auto& [level, wave, tries] : {std::tuple{6, 5, 6}, {8, 19, 9 * RetrySearch::kCloseTries}, {9, 15, 9}}) {
        SCOPED_TRACE(level);
        for (int attempt = 0; attempt < tries; ++attempt) {
            EXPECT_EQ(plain.batch(level), level == 8 && attempt >= 9 ? RetrySearch::kBatch : 1) << attempt;
            ASSERT_TRUE(plain.next(level, args));
            EXPECT_EQ(std::find(args.begin(), args.end(), "--mercy"), args.end());
            plain.record(level, battle(1, "lose", attempt == 1 ? wave : 1, ""));
        }
        EXPECT_FALSE(plain.next(level, args));
        EXPECT_EQ(plain.kept(level).wave, wave);
    }
    // A result of "error" ends the level after its one try.
    ASSERT_TRUE(plain.next(7, args));
    plain.record(7, battle(1, "error", 0, ""));
    EXPECT_FALSE(plain.next(7, args));
    // Of two tries equally far, the one that left the monsters fewer hit points is kept.
    for (long hp : {50000L, 20000L, 90000L}) {
        SimResult r = battle(static_cast<unsigned>(hp / 1000), "lose", 12, "");
        r.hpLeft = hp;
        plain.record(10, r);
    }
    EXPECT_EQ(plain.kept(10).hpLeft, 20000L);
}

// Stands in for the battle program in a forked child: a lost battle whose
// kills follow from its arguments, won by one plan in a hundred.
int fakeBattle(int argc, char** argv)
{
    SimResult r;
    std::string key;
    // Reads flag and value pairs; i + 1 < argc ignores a flag left without a value.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--level")
            r.level = std::atoi(argv[i + 1]);
        if (arg == "--seed")
            r.seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        if (arg == "--plan")
            r.plan = argv[i + 1];
    }
    // The outcome depends only on the plan and seed, so a given try gives the same result in
    // whichever child plays it. A try wins when the hash modulo 100 is 7.
    const size_t hash = std::hash<std::string>{}(r.plan + "/" + std::to_string(r.seed));
    r.result = hash % 100 == 7 ? "win" : "lose";
    // Every loss is in the last of 20 waves, the case that earns the most retries.
    r.wave = r.waves = 20;
    r.kills = 100 + static_cast<int>(hash % 50);
    r.hpLeft = static_cast<long>(hash % 100000);
    r.kinds = {52, 58};
    // Each child appends its level as one line, so the test can count the tries played per level.
    if (const char* log = std::getenv("FAKE_BATTLE_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << r.level << "\n";
    }
    // The result goes to standard output as one line, as the tool prints it.
    std::printf("%s\n", r.toJson().c_str());
    return 0;
}

TEST(BattleSimFormats, BatchedRetriesKeepTheSameBattlesWhateverTheNumberOfJobs)
{
    KsTempDir dir;
    const std::string log = dir.path() + "/tries";
    // Set before the fan-out so the forked children inherit it; it is removed once both runs are
    // done.
    setenv("FAKE_BATTLE_LOG", log.c_str(), 1);
    const auto one = LevelFanOut::run("fake", {}, 3, 5, 1, 1, 1, true, fakeBattle);
    // The two runs differ only in the fifth argument, 1 and then 4.
    const auto four = LevelFanOut::run("fake", {}, 3, 5, 4, 1, 1, true, fakeBattle);
    unsetenv("FAKE_BATTLE_LOG");
    std::map<int, int> tries;
    std::ifstream in(log);
    for (int level = 0; in >> level;)
        ++tries[level];
    ASSERT_EQ(one.size(), 3u);
    ASSERT_EQ(four.size(), 3u);
    for (size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(one[i].level);
        EXPECT_EQ(one[i].toJson(), four[i].toJson());
        // Lost in its last wave, a level is retried well past its one ordinary
        // try, to the same number with one job as with four.
        const int played = tries[one[i].level] / 2;
        const int won = static_cast<int>(one[i].seed);  // seeds count the tries from 1
        if (one[i].result == "win") {
            // The rest of the winning try's batch was played as well.
            EXPECT_GE(played, won);
            // Tries are played in batches of kBatch, so a win can be followed by the rest of its
            // batch, but by fewer than kBatch tries.
            EXPECT_LT(played - won, RetrySearch::kBatch);
        } else {
            // A level that never wins must stop at exactly kCloseTries tries with these arguments.
            EXPECT_EQ(played, RetrySearch::kCloseTries);
        }
    }
}

TEST(BattleSimFormats, AfterTheStylesEachKindOfTheLevelIsFavouredOnceOnTheFurthestPlan)
{
    RetrySearch search(1, 12, false);
    std::vector<std::string> args;
    auto lose = [&](int wave, const std::string& plan) {
        SimResult r;
        r.level = 3;
        r.result = "lose";
        r.wave = wave;
        r.waves = 20;
        r.plan = plan;
        r.kinds = {52, 58};
        search.record(3, r);
    };
    // The furthest try, reaching wave 14, uses style 2 and favours kind 58 at 0.5.
    const std::string furthest = "style=2;up=1;end=0;paths=1,1;noise=0/0;kinds=58:0.5";
    for (int attempt = 0; attempt < RetrySearch::kStyleTries; ++attempt) {
        ASSERT_TRUE(search.next(3, args));
        lose(attempt == 1 ? 14 : 9, attempt == 1 ? furthest : PlayPlan::forSeed(attempt).toString());
    }
    std::string error;
    // Each kind in the result's kinds list, 52 and then 58, gets one try. Its four arguments are
    // seed and plan, with no mercy, and each plan favours only that kind at kFavour.
    for (int kind : {52, 58}) {
        ASSERT_TRUE(search.next(3, args));
        ASSERT_EQ(args.size(), 4u);
        PlayPlan plan;
        ASSERT_TRUE(PlayPlan::parse(args[3], plan, error)) << error;
        // The furthest plan's plain-damage style would not see what a favoured slow or blast adds.
        EXPECT_EQ(plan.style, 0u);
        EXPECT_EQ(plan.kindWeight, (std::map<int, double>{{kind, RetrySearch::kFavour}}));
        lose(10, args[3]);
    }
    // Then varied plans again, from the furthest.
    ASSERT_TRUE(search.next(3, args));
    PlayPlan varied;
    ASSERT_TRUE(PlayPlan::parse(args[3], varied, error)) << error;
    EXPECT_GT(varied.siteNoise, 0.0);
}

} // namespace
