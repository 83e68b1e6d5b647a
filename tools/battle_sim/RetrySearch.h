#pragma once

#include "PlayPlan.h"
#include "SimResult.h"

#include <map>
#include <string>
#include <vector>

// The tries of each level in a run of many, as a person retries a level:
// the first tries play the player's styles one per seed; the next favour
// each tower kind of the level in turn on the furthest plan; later ones vary
// one plan of a small population of the tries that came furthest, weighing
// more the path where that try leaked. From the fourth try on the level is
// played as the game plays it after three losses in a row (unless that is
// switched off). A level stops at its first win or after `tries` battles;
// one whose best try fell in its last waves gets kCloseTries times as many,
// one whose best try fell early stops after two thirds of them.
class RetrySearch {
public:
    static constexpr int kStyleTries = static_cast<int>(PlayPlan::kStyles);
    // Losses after which the game lowers the monsters' hit points.
    static constexpr int kMercyAfter = 3;
    // Tries kept to vary.
    static constexpr size_t kPopulation = 4;
    // Waves short of the last that count as close; share of the waves
    // below which a level counts as far from won.
    static constexpr int kCloseWaves = 2;
    static constexpr double kFarShare = 0.6;
    // Weight of the kind a favouring try prefers.
    static constexpr double kFavour = 3.0;
    // Tries of a level lost in its last waves, as a multiple of `tries`,
    // and how many of those beyond `tries` are played at once.
    static constexpr int kCloseTries = 27;
    static constexpr int kBatch = 8;

    RetrySearch(unsigned seed, int tries, bool mercy = true) : m_seed(seed), m_tries(tries), m_mercy(mercy) {}

    // Battles of the level that may be played at once before the next are
    // chosen: 1, or kBatch for the extra tries of a level lost in its last
    // waves (each batch varies the tries kept as the batch before left them).
    int batch(int level) const;
    // The arguments of the level's next battle ("--seed S", maybe "--mercy 1"
    // and "--plan P"); false when the level needs no more.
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
        // The furthest tries, furthest first.
        std::vector<SimResult> population;
        // The kinds the level allows, as its battles report them.
        std::vector<int> kinds;
    };

    int triesFor(const Level& l) const;
    bool close(const Level& l) const;

    unsigned m_seed;
    int m_tries;
    bool m_mercy;
    std::map<int, Level> m_levels;
};
