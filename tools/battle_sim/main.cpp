// Plays levels headless as fast as the machine allows and prints what came
// of each battle: one JSON line for --level N, a table for --levels all.
#include "BattleOps.h"
#include "BattleSession.h"
#include "GreedyPlayer.h"
#include "LeakWatch.h"
#include "LevelFanOut.h"
#include "PlayPlan.h"
#include "ScriptPlayer.h"
#include "SimResult.h"

#include "base/KSArray.h"
#include "battle/Creep.h"
#include "data/DataModel.h"
#include "levels/MapConfig.h"
#include "model/ActionData.h"
#include "model/MapLevel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// The player is asked to act once every six frames, before that frame runs.
constexpr int kActEveryFrames = 6;
// --levels all plays levels 1 to this number.
constexpr int kLevelCount = 65;
constexpr int kAllTries = 24;
constexpr int kFramesPerSecond = BattleSession::kFramesPerSecond;

// The parsed command line. shared collects what is handed on to each level's process, which leaves
// out --log, --level, --levels, --jobs, --tries and --mercy.
struct Options {
    int level = 0;
    bool one = false;
    bool all = false;
    // Also picks the built-in player's plan when --plan is absent.
    unsigned seed = 1;
    float speed = 1.0f;
    std::string player = "greedy";
    // The built-in player's plan; by the seed when not given.
    PlayPlan plan;
    bool planGiven = false;
    std::string log;
    std::string resources;
    // Four hours (4 × 3600 seconds), which playOne turns into a frame cap.
    double maxSeconds = 4.0 * 3600.0;
    // 0 takes one job per hardware thread.
    int jobs = 0;
    int props = 0;
    // One battle: as after three losses in a row. Retries: whether those
    // after the third loss are (by default they are, as in the game).
    bool mercy = false;
    bool mercyGiven = false;
    // Battles a lost level is played with, from --seed on; 0 gives one for
    // --level and kAllTries for --levels all.
    int tries = 0;
    // Arguments passed on to each level's process.
    std::vector<std::string> shared;
};

const char* kUsage =
    "usage: battle_sim --level N | --levels all [--seed S] [--speed 1|2] [--player greedy|none|SCRIPT]\n"
    "                  [--log FILE] [--resources DIR] [--max-seconds T] [--jobs J] [--tries K]\n"
    "                  [--plan PLAN]  (the built-in player's plan, as the JSON line's \"plan\" gives it)\n"
    "                  [--props N]  (N of each prop in the battle's save, for scripts; the built-in\n"
    "                  player uses none)\n"
    "                  [--mercy 0|1]  (one battle: played as the game plays a level lost three times\n"
    "                  in a row, its monsters weaker; with tries: whether the tries after the third\n"
    "                  loss are, as by default)\n"
    "  The seed also picks the built-in player's style (of four); with --tries K a level lost\n"
    "  is played again, up to K battles: the next seeds with the other styles, then plans varied\n"
    "  from the best try so far; a level lost in its last two waves gets 27 times K battles, eight\n"
    "  at a time after the first K. The first win is kept (else the try that came furthest).\n"
    "  --levels all plays up to 24 battles a level unless --tries says otherwise.\n";

// The running executable's path, or empty when /proc/self/exe cannot be read.
std::string selfPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

// Takes the text only if strtod consumes all of it and the value lies in [low, high]: for 1 to
// 1024, "1e3" passes while "2x" and "0" fail.
bool readNumber(const char* text, double low, double high, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && out >= low && out <= high;
}

// Every option takes a value, so a last option without one is an error. Numbers are range-checked,
// and whole-number options also reject fractions, so "--tries 2.5" fails.
bool parseOptions(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!hasValue) {
            error = arg + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        double number = 0.0;
        if (arg == "--level") {
            // Any whole number is read; the table decides whether it is a level.
            if (!readNumber(value, -1e9, 1e9, number) || number != static_cast<int>(number)) {
                error = std::string("--level takes a level number, not ") + value;
                return false;
            }
            o.level = static_cast<int>(number);
            o.one = true;
            continue;
        }
        if (arg == "--levels") {
            if (std::strcmp(value, "all") != 0) {
                error = "--levels takes all";
                return false;
            }
            o.all = true;
            continue;
        }
        if (arg == "--jobs") {
            if (!readNumber(value, 1, 1024, number)) {
                error = "--jobs takes 1 to 1024";
                return false;
            }
            o.jobs = static_cast<int>(number);
            continue;
        }
        if (arg == "--tries") {
            if (!readNumber(value, 1, 64, number) || number != static_cast<int>(number)) {
                error = "--tries takes 1 to 64";
                return false;
            }
            o.tries = static_cast<int>(number);
            continue;
        }
        if (arg == "--seed") {
            // Comparing with the value cast back rejects fractions, and the range check runs first
            // so the cast stays within unsigned.
            if (!readNumber(value, 0, 4294967295.0, number) || number != static_cast<double>(static_cast<unsigned>(number))) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return false;
            }
            o.seed = static_cast<unsigned>(number);
        } else if (arg == "--speed") {
            if (!readNumber(value, 0.25, 4.0, number)) {
                error = "--speed takes a factor from 0.25 to 4";
                return false;
            }
            o.speed = static_cast<float>(number);
        } else if (arg == "--props") {
            if (!readNumber(value, 0, 99, number) || number != static_cast<int>(number)) {
                error = "--props takes 0 to 99";
                return false;
            }
            o.props = static_cast<int>(number);
        } else if (arg == "--mercy") {
            if (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0) {
                error = "--mercy takes 0 or 1";
                return false;
            }
            o.mercy = value[0] == '1';
            o.mercyGiven = true;
            continue;
        } else if (arg == "--plan") {
            std::string why;
            if (!PlayPlan::parse(value, o.plan, why)) {
                error = "--plan: " + why;
                return false;
            }
            o.planGiven = true;
        } else if (arg == "--player") {
            o.player = value;
        } else if (arg == "--log") {
            o.log = value;
        } else if (arg == "--resources") {
            o.resources = value;
        } else if (arg == "--max-seconds") {
            if (!readNumber(value, 1, 1e6, number)) {
                error = "--max-seconds takes 1 to 1000000";
                return false;
            }
            o.maxSeconds = number;
        } else {
            error = "unknown option " + arg;
            return false;
        }
        // Options that reach this point are passed on to each level's process, and --log stays
        // with this process alone.
        if (arg != "--log")
            o.shared.insert(o.shared.end(), {arg, value});
    }
    // Exactly one of --level and --levels all is allowed; both or neither is an error.
    if (o.all == o.one) {
        error = "give either --level N or --levels all";
        return false;
    }
    // This runs after the loop, so --seed and --plan may come in either order.
    if (!o.planGiven)
        o.plan = PlayPlan::forSeed(o.seed);
    // 0 means unset: 24 for --levels all, 1 for a single level.
    if (o.tries == 0)
        o.tries = o.all ? kAllTries : 1;
    return true;
}

// Counts missions succeeded. On a win it also counts those not finished whose target is positive,
// other than type 4.
int missionsDone(DataModel* model, bool won)
{
    int done = 0;
    kestrel::KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->battleMissions, item)
    {
        auto* mission = static_cast<ActionData*>(item);
        // A win also settles open limits that were kept.
        const bool kept = won && !mission->isFinished() && mission->isTargetPositive() && mission->type != 4;
        done += mission->isSucceeded() || kept ? 1 : 0;
    }
    return done;
}

long aliveHp(DataModel* model)
{
    long hp = 0;
    // Only visible, living monsters with hit points count.
    auto add = [&](Goods* monster) {
        if (monster && monster->isVisible() && !monster->dead && monster->hitPoints > 0)
            hp += monster->hitPoints;
    };
    kestrel::KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->creepPool, item)
    add(static_cast<Goods*>(item));
    // The boss is added only when the pool does not hold it (indexOfObject gives UINT32_MAX), so
    // it is not counted twice.
    if (model->bossCreep && model->creepPool && model->creepPool->indexOfObject(model->bossCreep) == UINT32_MAX)
        add(model->bossCreep);
    return hp;
}

// A win's cups come from the Parvel's hit points, or on a looping path from the countdown: 10 or
// more gives 3, 4 to 9 gives 2 and less gives 1. A loss gives 0.
int cupOf(DataModel* model, bool won)
{
    if (!won)
        return 0;
    const int measure = model->loopPath ? model->countdown : model->parvelHp;
    return measure >= 10 ? 3 : measure >= 4 ? 2 : 1;
}

// Any name other than greedy or none is read as a script file. The result is nullptr both for
// "none" and on failure, and the caller tells these apart by whether error was set.
std::unique_ptr<Player> makePlayer(const Options& o, DataModel* model, std::string& error)
{
    if (o.player == "greedy")
        return std::make_unique<GreedyPlayer>(model, o.plan);
    if (o.player == "none")
        return nullptr;
    std::ifstream in(o.player, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + o.player;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptPlayer::Action> actions;
    if (!ScriptPlayer::parse(text.str(), actions, error)) {
        error = o.player + ": " + error;
        return nullptr;
    }
    return std::make_unique<ScriptPlayer>(std::move(actions));
}

// Results go to standard output; the engine's log, which writes there too,
// goes to standard error instead.
std::FILE* g_results = stdout;

// Flushes stdout, keeps a duplicate of descriptor 1 for results, then points descriptor 1 at
// standard error so anything else printed to stdout lands there. If dup fails nothing changes and
// results share stdout with the log.
void keepOutputForResults()
{
    std::fflush(stdout);
    const int results = dup(STDOUT_FILENO);
    if (results < 0)
        return;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (std::FILE* stream = fdopen(results, "w"))
        g_results = stream;
}

// Plays one battle to its end or the frame cap and prints its JSON line. It returns 0 for a win or
// loss, 3 when unfinished, and 2 when the level or the player cannot be set up; of those two, only
// a level failure prints a line.
int playOne(const Options& o)
{
    SimResult result;
    result.level = o.level;
    result.seed = o.seed;
    const auto wallStart = std::chrono::steady_clock::now();
    BattleSession::Options session;
    session.resources = o.resources;
    session.seed = o.seed;
    session.speed = o.speed;
    session.props = o.props;
    session.mercy = o.mercy;
    BattleSession battle(session);
    std::string error;
    if (!battle.open(o.level, error)) {
        std::fprintf(stderr, "battle_sim: %s\n", error.c_str());
        result.error = error;
        std::fprintf(g_results, "%s\n", result.toJson().c_str());
        return 2;
    }
    std::unique_ptr<Player> player = makePlayer(o, battle.model(), error);
    if (!error.empty()) {
        std::fprintf(stderr, "battle_sim: %s\n", error.c_str());
        return 2;
    }
    BattleOps ops(battle.model());
    LeakWatch leaks(battle.model());
    // The cap is in frames: --max-seconds divided by the speed, so 14400 at speed 2 gives 7200
    // seconds' worth of frames.
    const long maxFrames = static_cast<long>(o.maxSeconds / o.speed * kFramesPerSecond);
    const auto playStart = std::chrono::steady_clock::now();
    while (!battle.over() && battle.frames() < maxFrames) {
        // The player acts at frame 0 and every sixth frame after, before that frame runs.
        if (player && battle.frames() % kActEveryFrames == 0)
            player->act(ops, battle.battleSeconds());
        battle.frame();
        leaks.update();
        result.mostAlive = std::max(result.mostAlive, battle.model()->aliveCount);
    }
    result.playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count();
    DataModel* model = battle.model();
    const bool won = battle.won();
    // A battle still running at the cap counts as unfinished, whatever the Parvel's state.
    result.result = !battle.over() ? "unfinished" : won ? "win" : "lose";
    result.cup = cupOf(model, won);
    result.parvelHp = model->parvelHp;
    result.goldSpent = ops.goldSpent();
    result.towersBuilt = ops.towersBuilt();
    result.kills = model->killCount;
    result.missionsDone = missionsDone(model, won);
    result.simSeconds = battle.battleSeconds();
    result.wave = model->wave;
    result.waves = model->levelRecord ? model->levelRecord->waveCount : 0;
    result.frames = battle.frames();
    result.leaks[0] = leaks.leaks(0);
    result.leaks[1] = leaks.leaks(1);
    result.firstLeakWave = leaks.firstLeakWave();
    // How far the battle was from a win: hit points that leaked plus those still alive.
    result.hpLeft = leaks.leakedHp() + aliveHp(model);
    result.goldLeft = ops.gold();
    result.freeSites = static_cast<int>(ops.freeSites().size());
    result.mercy = o.mercy;
    // Only the built-in player has a plan to record.
    if (o.player == "greedy")
        result.plan = o.plan.toString();
    result.kinds = ops.allowedKinds();
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!o.log.empty()) {
        // Lines starting with '#' are ones ScriptPlayer::parse skips: here, the header and the
        // refused actions.
        std::ofstream log(o.log, std::ios::binary | std::ios::trunc);
        log << "# level " << o.level << " seed " << o.seed << " player " << o.player << "\n";
        for (const std::string& line : ops.log())
            log << line << "\n";
        if (auto* script = dynamic_cast<ScriptPlayer*>(player.get()))
            for (const std::string& line : script->refused())
                log << "# " << line << "\n";
        if (!log)
            std::fprintf(stderr, "battle_sim: cannot write the log %s\n", o.log.c_str());
    }
    std::fprintf(g_results, "%s\n", result.toJson().c_str());
    return result.finished() ? 0 : 3;
}

// Handles one command line and is also handed to LevelFanOut::run.
int runCommand(int argc, char** argv)
{
    // --help is checked before parsing, because parseOptions would reject it.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "battle_sim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // Runs before any engine work, so the engine's log cannot mix with result lines.
    keepOutputForResults();
    const std::string self = selfPath();
    if (o.resources.empty()) {
        // The build's resource folder, beside tools/.
        o.resources = (std::filesystem::path(self).parent_path() / ".." / ".." / "Resources").lexically_normal().string();
        o.shared.insert(o.shared.end(), {"--resources", o.resources});
    }
    if (!std::filesystem::is_directory(o.resources)) {
        std::fprintf(stderr, "battle_sim: no resource folder at %s\n", o.resources.c_str());
        return 2;
    }
    // Retries use mercy unless --mercy 0 was given: with the option absent or set to 1 this is
    // true.
    const bool retryMercy = !o.mercyGiven || o.mercy;
    // A single level with several tries goes through the fan-out with one job, and only the kept
    // try is printed.
    if (o.one && o.tries > 1) {
        const std::vector<SimResult> kept =
            LevelFanOut::run(self, o.shared, o.level, o.level, 1, o.seed, o.tries, retryMercy, runCommand);
        std::fprintf(g_results, "%s\n", kept.front().toJson().c_str());
        std::fflush(g_results);
        // Exits 0 for a win or loss, 2 for an error result and 3 otherwise.
        return kept.front().finished() ? 0 : kept.front().result == "error" ? 2 : 3;
    }
    if (!o.all) {
        const int status = playOne(o);
        std::fflush(g_results);
        return status;
    }
    // hardware_concurrency may report 0, so at least one job is used.
    const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<SimResult> results =
        LevelFanOut::run(self, o.shared, 1, kLevelCount, jobs, o.seed, o.tries, retryMercy, runCommand);
    std::fputs(LevelFanOut::table(results).c_str(), g_results);
    // Any level not ending in a win or a loss makes the exit status 3.
    for (const SimResult& r : results)
        if (!r.finished())
            return 3;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return runCommand(argc, argv);
}
