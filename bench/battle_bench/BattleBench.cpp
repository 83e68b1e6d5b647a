// Figures of one battle at its busiest: CPU per frame (update and draw) over
// 600 frames around the moment most monsters are alive, with the built-in
// player's towers firing; the memory then (the whole RSS, the pixels of the
// textures held, and the game's own share: the RSS without what the
// software GL rasteriser keeps for its libraries and compiled shaders); the
// time to load the level from a warm cache; and the headless play speed in
// battle seconds per wall second. Prints the figures and exits 0.
//
//   battle_bench [--level N] [--seed S] [--resources DIR]
#include "BattleOps.h"
#include "BattleSession.h"
#include "GreedyPlayer.h"
#include "ResidentShare.h"

#include "data/DataModel.h"
#include "textures/KSTextureMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A level whose waves keep many monsters alive at once: played by battle_sim's
// built-in player at seed 1, as here, it peaks at over 40 alive, among the
// highest of all levels (column "alive" of `battle_sim --levels all`). Kept
// fixed, so that the figures of two builds compare.
constexpr int kBusiestLevel = 59;
constexpr int kMeasuredFrames = 600;
constexpr int kActEveryFrames = 6;
constexpr long kFrameCap = 60L * 60 * 60 * 2;

struct Peak {
    long frame = 0;
    int alive = 0;
    int wave = 0;
    double battleSeconds = 0.0;
    double wallSeconds = 0.0;
    // The whole headless run (setting up, loading and playing), and the
    // playing alone.
    double cpuSeconds = 0.0;
    double playCpuSeconds = 0.0;
};

double processCpuSeconds()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

long rssKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Plays the whole level headless without drawing and notes the frame with
// the most monsters alive; run in a child so the measured run starts fresh.
bool findPeak(const BattleSession::Options& options, int level, Peak& peak)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        Peak found;
        {
            BattleSession battle(options);
            std::string error;
            if (battle.open(level, error)) {
                GreedyPlayer player(battle.model());
                BattleOps ops(battle.model());
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = processCpuSeconds();
                while (!battle.over() && battle.frames() < kFrameCap) {
                    if (battle.frames() % kActEveryFrames == 0)
                        player.act(ops, battle.battleSeconds());
                    battle.frame();
                    const int alive = battle.model()->aliveCount;
                    if (alive > found.alive) {
                        found.alive = alive;
                        found.frame = battle.frames();
                        found.wave = battle.model()->wave;
                    }
                }
                found.battleSeconds = battle.battleSeconds();
                found.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                found.playCpuSeconds = processCpuSeconds() - cpuStart;
            }
        }
        found.cpuSeconds = processCpuSeconds();
        const ssize_t wrote = write(ends[1], &found, sizeof found);
        _exit(wrote == static_cast<ssize_t>(sizeof found) ? 0 : 1);
    }
    close(ends[1]);
    const bool read_ok = child > 0 && read(ends[0], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return read_ok && peak.frame > 0;
}

} // namespace

int main(int argc, char** argv)
{
    int level = kBusiestLevel;
    BattleSession::Options options;
    options.seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--level") == 0)
            level = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            options.seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--resources") == 0)
            options.resources = argv[i + 1];
    }
    if (options.resources.empty()) {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        options.resources = (self.parent_path() / ".." / ".." / "Resources").lexically_normal().string();
    }

    Peak peak;
    if (!findPeak(options, level, peak)) {
        std::fprintf(stderr, "battle_bench: level %d could not be played\n", level);
        return 1;
    }

    // Catching up only updates; the measured frames draw.
    options.images = true;
    BattleSession battle(options);
    std::string error;
    if (!battle.open(level, error)) {
        std::fprintf(stderr, "battle_bench: %s\n", error.c_str());
        return 1;
    }
    const double loadMs = battle.reopenWarm(level);
    const double loadAgainMs = battle.reopenWarm(level);
    GreedyPlayer player(battle.model());
    BattleOps ops(battle.model());
    const long from = std::max(0L, peak.frame - kMeasuredFrames / 2);
    while (!battle.over() && battle.frames() < from) {
        if (battle.frames() % kActEveryFrames == 0)
            player.act(ops, battle.battleSeconds());
        battle.frame();
    }
    std::vector<double> update, draw, total;
    int mostAlive = 0;
    for (int i = 0; i < kMeasuredFrames && !battle.over(); ++i) {
        if (battle.frames() % kActEveryFrames == 0)
            player.act(ops, battle.battleSeconds());
        const BattleSession::FrameTimes t = battle.timedFrame();
        update.push_back(t.updateMs);
        draw.push_back(t.drawMs);
        total.push_back(t.updateMs + t.drawMs);
        mostAlive = std::max(mostAlive, battle.model()->aliveCount);
    }
    const long rss = rssKilobytes();
    const ResidentShare share = ResidentShare::ofThisProcess();
    const uint64_t textureBytes = kestrel::KSTextureMemory::liveBytes();

    std::printf("level %d, wave %d: %d monsters alive at the peak, %d in the measured frames; %s drawing\n", level,
                peak.wave, peak.alive, mostAlive, battle.drawing() ? "GL" : "no");
    std::printf("frame CPU over %zu frames (ms): update min %.3f median %.3f, draw min %.3f median %.3f, "
                "total min %.3f median %.3f\n",
                total.size(), *std::min_element(update.begin(), update.end()), median(update),
                *std::min_element(draw.begin(), draw.end()), median(draw),
                *std::min_element(total.begin(), total.end()), median(total));
    auto megabytes = [](double kilobytes) { return kilobytes / 1024.0; };
    std::printf("RSS at the peak: %.1f MB; textures held %.1f MB; the software rasteriser's libraries %.1f MB "
                "and compiled code %.1f MB; the game's own share %.1f MB\n",
                megabytes(static_cast<double>(rss)), megabytes(static_cast<double>(textureBytes) / 1024.0),
                megabytes(static_cast<double>(share.driverLibrariesKb)),
                megabytes(static_cast<double>(share.compiledCodeKb)),
                megabytes(static_cast<double>(rss) - static_cast<double>(share.rasteriserKb())));
    std::printf("level load from a warm cache: %.2f ms, again %.2f ms\n", loadMs, loadAgainMs);
    auto times = [&](double seconds) { return seconds > 0.0 ? peak.battleSeconds / seconds : 0.0; };
    std::printf("headless play: %.0f battle seconds; playing %.2f wall seconds (%.0fx real time), %.2f CPU seconds "
                "(%.0fx); the whole run with setting up and loading %.2f CPU seconds (%.0fx)\n",
                peak.battleSeconds, peak.wallSeconds, times(peak.wallSeconds), peak.playCpuSeconds,
                times(peak.playCpuSeconds), peak.cpuSeconds, times(peak.cpuSeconds));
    return 0;
}
