#pragma once

#include <map>
#include <random>
#include <string>

struct SimResult;

// How the built-in player plays one battle: its style and the weights it
// gives to tower kinds, upgrades, stretches of the path and sites. A lost
// battle's plan is varied for the next try, as a person retrying a level
// changes the opening and remembers where monsters got through.
struct PlayPlan {
    static constexpr unsigned kStyles = 4;
    static constexpr unsigned kPlainStyle = 2;

    // 0 watchful chase; 1 obstacles between waves only; 2 plain damage
    // (no extra worth for area and slows); 3 patient, upgrades first.
    unsigned style = 0;
    // Worth of an upgrade against a new tower.
    double upgradeWeight = 1.0;
    // Worth of the path's end against its start: a stretch at fraction f of
    // the path weighs exp(endBias * (f - 0.5)).
    double endBias = 0.0;
    double pathWeight[2] = {1.0, 1.0};
    // Each site's worth is multiplied by 1 +- siteNoise, by a hash of the site
    // and noiseSeed: another opening on another try.
    double siteNoise = 0.0;
    unsigned noiseSeed = 0;
    // On a looping map the towers leave the monsters for any obstacle worth
    // it (else only for those that add time to the clock).
    bool loopChase = false;
    // The towers are set on a monster far stronger than the rest while it
    // walks in reach.
    bool focus = false;
    // Worth of a site's reach over obstacles rich in gold (0: none).
    double farm = 1.0;
    // Builds and upgrades are weighed by the best level they lead to (else
    // by the next level only).
    bool lookahead = true;
    // Extra weights of tower kinds (1 when absent).
    std::map<int, double> kindWeight;

    // The plan of a first try with this seed (its style only).
    static PlayPlan forSeed(unsigned seed);
    double weightOf(int kind) const;

    // "style=1;up=1.5;end=-0.5;paths=1,2;noise=0.3/17;focus=1;kinds=52:2,49:0.5"
    std::string toString() const;
    // False with a reason for a malformed or out-of-range plan.
    static bool parse(const std::string& text, PlayPlan& out, std::string& error);

    // A variation of this plan for the next try: random steps, and the
    // path where that plan leaked (in `last`, its battle) weighs more.
    PlayPlan varied(std::mt19937& random, const SimResult& last) const;
};
