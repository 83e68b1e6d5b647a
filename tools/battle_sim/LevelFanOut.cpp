/*
 * Plays each try of each level in a child process, spawned from the program or forked to call a
 * runner, and reads the child's printed line through a pipe. run takes levels from a queue, lets
 * RetrySearch give the arguments of each level's next batch, and records a batch only when all its
 * children have ended. The level then goes back into the queue until the search gives no more
 * tries. table formats the kept results with totals.
 */
#include "LevelFanOut.h"

#include "RetrySearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, handed unchanged to each spawned program.
extern char** environ;

namespace {

// A running child: the level and slot its result fills, the read end of its pipe, and the text
// read from it so far.
struct Child {
    int level;
    // Its place in the level's batch.
    size_t slot;
    int output;
    std::string text;
};

struct Pending {
    int level;
    size_t slot;
    std::vector<std::string> args;
};

// The tries of a level under way, recorded together in their order once all have ended.
struct Batch {
    size_t open = 0;
    std::vector<SimResult> results;
};

// A fork that runs the arguments through the runner, its standard output
// into the pipe.
pid_t forkRunner(LevelFanOut::Runner runner, std::vector<char*>& argv, int pipeEnds[2])
{
    // Flushed before the fork so that the child does not print the parent's buffered text a second
    // time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[1]);
    const int status = runner(static_cast<int>(argv.size()) - 1, argv.data());
    // _exit skips the atexit handlers and static destructors the fork shares with the parent, so
    // this flush is what carries the runner's buffered line into the pipe.
    std::fflush(nullptr);
    _exit(status);
}

pid_t start(const std::string& program, const std::vector<std::string>& shared, int level,
            const std::vector<std::string>& tryArgs, LevelFanOut::Runner runner, int& output)
{
    int pipeEnds[2];
    // Without a pipe no child starts, and -1 tells the caller to record an error for the try.
    if (pipe(pipeEnds) != 0)
        return -1;
    // For example, program "sim", level 3, shared "--seed 1" and try "--seed 7" give "sim --level
    // 3 --seed 1 --seed 7", which plays seed 7.
    std::vector<std::string> args = {program, "--level", std::to_string(level)};
    args.insert(args.end(), shared.begin(), shared.end());
    // The last --seed (and --plan) given wins.
    args.insert(args.end(), tryArgs.begin(), tryArgs.end());
    // argv points into args, so args has to outlive the spawn or fork.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (runner) {
        pid = forkRunner(runner, argv, pipeEnds);
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // The parent closes its write end so that the read end reaches end of file once the child
    // exits; only the read end is handed back.
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return -1;
    }
    output = pipeEnds[0];
    return pid;
}

// Takes the first line of the child's output that parses as a SimResult; with none, it returns an
// error result for the level naming the exit status, -1 when the child did not exit normally.
SimResult finish(int level, const std::string& text, int status)
{
    SimResult result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (SimResult::fromJson(text.substr(start, end - start), result))
            return result;
        start = end + 1;
    }
    result.level = level;
    result.result = "error";
    result.error = "no result (exit status " + std::to_string(status) + ")";
    return result;
}

} // namespace

std::vector<SimResult> LevelFanOut::run(const std::string& program, const std::vector<std::string>& shared,
                                        int firstLevel, int lastLevel, int jobs, unsigned seed, int tries, bool mercy,
                                        Runner runner)
{
    RetrySearch search(seed, tries, mercy);
    std::map<pid_t, Child> running;
    std::map<int, Batch> batches;
    // Levels with a battle to play; a lost level comes back for its next tries.
    std::vector<int> queue;
    std::vector<Pending> pending;
    // Pushed from last to first, so queue.back() starts with firstLevel.
    for (int level = lastLevel; level >= firstLevel; --level)
        queue.push_back(level);
    // Stores one try's result in its slot; the last result to arrive records the whole batch in
    // slot order and pushes the level back onto the queue.
    auto closeSlot = [&](int level, size_t slot, const SimResult& result) {
        Batch& batch = batches[level];
        batch.results[slot] = result;
        if (--batch.open > 0)
            return;
        for (const SimResult& r : batch.results)
            search.record(level, r);
        batches.erase(level);
        // Ahead of the levels not yet started, so that a level's tries end early.
        queue.push_back(level);
    };
    while (!queue.empty() || !pending.empty() || !running.empty()) {
        while (static_cast<int>(running.size()) < std::max(1, jobs)) {
            if (pending.empty()) {
                if (queue.empty())
                    break;
                // The level's next batch: one try, or several at once (RetrySearch::batch).
                const int level = queue.back();
                queue.pop_back();
                Batch& batch = batches[level];
                std::vector<std::string> tryArgs;
                // Stops early once RetrySearch::next gives no more tries; a level with none left
                // gets no pending tries, its batch is dropped and it leaves the queue for good.
                for (int i = 0; i < search.batch(level) && search.next(level, tryArgs); ++i)
                    pending.push_back(Pending{level, pending.size(), tryArgs});
                batch.open = pending.size();
                batch.results.resize(pending.size());
                if (pending.empty())
                    batches.erase(level);
                // Slot i was pushed i-th, so reversing makes pop_back start slot 0 first.
                std::reverse(pending.begin(), pending.end());
                continue;
            }
            const Pending next = pending.back();
            pending.pop_back();
            int output = -1;
            const pid_t pid = start(program, shared, next.level, next.args, runner, output);
            // A failed start fills its slot at once with an error result, so the batch can still
            // close.
            if (pid < 0) {
                SimResult failed;
                failed.level = next.level;
                failed.error = "could not start " + program;
                closeSlot(next.level, next.slot, failed);
            } else {
                running[pid] = Child{next.level, next.slot, output, ""};
            }
        }
        if (running.empty())
            continue;
        // Each child prints one short line, which its pipe holds until read.
        int status = 0;
        // Blocks for any child; a pid that is not in running is ignored.
        const pid_t done = waitpid(-1, &status, 0);
        auto it = running.find(done);
        if (it == running.end())
            continue;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(it->second.output, buffer, sizeof buffer)) > 0)
            it->second.text.append(buffer, static_cast<size_t>(got));
        close(it->second.output);
        const Child child = it->second;
        running.erase(it);
        closeSlot(child.level, child.slot, finish(child.level, child.text, WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    }
    std::vector<SimResult> ordered;
    for (int level = firstLevel; level <= lastLevel; ++level)
        ordered.push_back(search.kept(level));
    return ordered;
}

// One row per result, then a replay line for each win that needed mercy or a plan other than its
// seed's first, then totals; speed is battle seconds per playing second, 0 when no playing time
// was measured.
std::string LevelFanOut::table(const std::vector<SimResult>& results)
{
    std::string out = "level  seed  result      wave    cup  hp  gold spent  towers  kills  missions  alive  sim s    wall s   play s   speed\n";
    int wins = 0;
    int mercyWins = 0;
    double sim = 0.0;
    double wall = 0.0;
    double play = 0.0;
    for (const SimResult& r : results) {
        char line[256];
        const double speed = r.playSeconds > 0.0 ? r.simSeconds / r.playSeconds : 0.0;
        std::snprintf(line, sizeof line, "%5d  %4u  %-10s  %7s  %3d  %2d  %10d  %6d  %5d  %8d  %5d  %7.1f  %7.2f  %7.2f  %5.0fx%s%s\n",
                      r.level, r.seed, (r.result + (r.mercy ? " mercy" : "")).c_str(), (std::to_string(r.wave) + "/" + std::to_string(r.waves)).c_str(), r.cup, r.parvelHp, r.goldSpent, r.towersBuilt, r.kills,
                      r.missionsDone, r.mostAlive, r.simSeconds, r.wallSeconds, r.playSeconds, speed, r.error.empty() ? "" : "  ",
                      r.error.c_str());
        out += line;
        wins += r.result == "win" ? 1 : 0;
        mercyWins += r.result == "win" && r.mercy ? 1 : 0;
        sim += r.simSeconds;
        wall += r.wallSeconds;
        play += r.playSeconds;
    }
    // The plans that differ from a seed's first one, to replay a battle.
    for (const SimResult& r : results) {
        // An empty plan string counts as the seed's first plan.
        if (r.result == "win" && (r.mercy || (!r.plan.empty() && r.plan != PlayPlan::forSeed(r.seed).toString())))
            out += "level " + std::to_string(r.level) + ": --seed " + std::to_string(r.seed) + (r.mercy ? " --mercy 1" : "") +
                   " --plan '" + r.plan + "'\n";
    }
    char total[300];
    std::snprintf(total, sizeof total,
                  "won %d of %zu (%d of them after three losses, the monsters weaker); %.0f battle seconds, "
                  "%.1f wall seconds of the processes, %.1f of them playing\n",
                  wins, results.size(), mercyWins, sim, wall, play);
    return out + total;
}
