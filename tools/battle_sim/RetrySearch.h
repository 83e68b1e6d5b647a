#pragma once

#include "PlayPlan.h"
#include "SimResult.h"

#include <map>
#include <string>
#include <vector>

// The tries of each level in a run of many: the first tries play the
// player's styles one per seed, later ones vary the plan of the best try
// so far, weighing more the path where the last one leaked. A level stops
// at its first win or after `tries` battles.
class RetrySearch {
public:
    static constexpr int kStyleTries = static_cast<int>(PlayPlan::kStyles);

    RetrySearch(unsigned seed, int tries) : m_seed(seed), m_tries(tries) {}

    // The arguments of the level's next battle ("--seed S" and maybe
    // "--plan P"); false when the level needs no more.
    bool next(int level, std::vector<std::string>& args);
    void record(int level, const SimResult& result);
    // The first win, else the try that came furthest.
    const SimResult& kept(int level) { return m_levels[level].best; }
    // How far a battle came: a win above all, then the wave reached, the
    // kills and the Parvel's hit points.
    static double score(const SimResult& result);

private:
    struct Level {
        int played = 0;
        bool done = false;
        SimResult best;
        bool hasBest = false;
        SimResult last;
    };

    unsigned m_seed;
    int m_tries;
    std::map<int, Level> m_levels;
};
