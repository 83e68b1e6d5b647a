#pragma once

#include "SimResult.h"

#include <string>
#include <vector>

// Runs one process per level, at most `jobs` at a time, each the same
// program with "--level N" and the shared arguments, and collects the JSON
// line each prints. With a runner, each process is a fork of this one that
// calls the runner with those arguments, which spares loading the program
// again; the runner must leave the parent's state as it found it. A process that prints none gives an error result. A
// level not won is played again (RetrySearch), up to `tries` battles; the
// first win, else the battle that came furthest, is kept.
class LevelFanOut {
public:
    using Runner = int (*)(int argc, char** argv);

    static std::vector<SimResult> run(const std::string& program, const std::vector<std::string>& shared,
                                      int firstLevel, int lastLevel, int jobs, unsigned seed = 1, int tries = 1,
                                      bool mercy = true, Runner runner = nullptr);
    static std::string table(const std::vector<SimResult>& results);
};
