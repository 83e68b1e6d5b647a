#pragma once

#include "Player.h"
#include "PlayPlan.h"

#include "base/KSPoint.h"

#include <vector>

class DataModel;
class Goods;
class Tower;

// The built-in player: spends its gold on whichever build or upgrade adds
// the most damage per second over the path per gold piece, on the sites that
// see most of the path, and sends idle towers at the obstacles worth most
// gold. Uses no props. Its plan weighs kinds, upgrades, stretches of the
// path and sites.
class GreedyPlayer : public Player {
public:
    GreedyPlayer(DataModel* model, const PlayPlan& plan);
    // The first plan of the seed (one of the styles).
    explicit GreedyPlayer(DataModel* model, unsigned seed = 0) : GreedyPlayer(model, PlayPlan::forSeed(seed)) {}
    void act(BattleOps& ops, double seconds) override;

private:
    // A tower's range value to its reach in points, as the battle reads it.
    static constexpr float kRangeToRadius = 0.71f;
    // Points between two samples of a path.
    static constexpr float kSampleStep = 8.0f;
    // A build (upgrade null) or upgrade and its worth per gold piece.
    struct Choice {
        double perGold = 0.0;
        int price = 0;
        int kind = 0;
        kestrel::KSPoint at;
        Tower* upgrade = nullptr;
    };
    // What the worth of builds and upgrades depends on besides the gold.
    struct BoardState {
        int wave = 0;
        int freeSites = 0;
        int alive = 0;
        int towers = 0;
        int levels = 0;
        int obstacles = 0;
        bool operator==(const BoardState& o) const
        {
            return wave == o.wave && freeSites == o.freeSites && alive == o.alive && towers == o.towers &&
                   levels == o.levels && obstacles == o.obstacles;
        }
    };
    struct Sample {
        kestrel::KSPoint at;
        // The plan's weight of this stretch.
        double weight;
    };
    // Weighted length of a path within the radius of a point, in sample steps.
    double pathCovered(int path, kestrel::KSPoint at, float radius) const;
    // The same, a slowed stretch counting as long as the monsters stay on it.
    double exposure(int path, kestrel::KSPoint at, float radius) const;
    // Extra time a kind's slow keeps monsters in its reach, as a share of
    // the time they would take (0 for a kind that does not slow).
    double slowGain(int kind, int level) const;
    // Damage the built towers add over the radius while a slow of this
    // gain holds the monsters there longer than the slows already built.
    double slowedDamage(kestrel::KSPoint at, float radius, double gain, int carry) const;
    // Path samples a slow's effect outlasts its reach by.
    int slowCarry(int kind, int level) const;
    // What a built slow lends the towers around it, as if no other slow
    // reached its stretch.
    double lentBy(kestrel::KSPoint at, int kind, int level) const;
    // Path samples that the gold of obstacles in reach is worth.
    double farmed(kestrel::KSPoint at, float radius) const;
    // The plan's noise on a site: 1 +- siteNoise.
    double siteFactor(kestrel::KSPoint at) const;
    // Damage per second of a kind at a level, zero for a kind without one.
    double damageRate(int kind, int level) const;
    // The same before the plan's weight of the kind.
    double baseRate(int kind, int level) const;
    // Damage per second over each path, the paths the towers guard least
    // weighing most.
    double value(int kind, int level, kestrel::KSPoint at) const;
    // The kinds a random roll may give on the site, once for each entry of
    // its spot; empty where a roll gives nothing.
    std::vector<int> rollKinds(kestrel::KSPoint at) const;
    // Levels a kind can reach.
    int levelsOf(int kind) const;
    // Gold of the levels from..to of a kind (from exclusive).
    int priceOf(int kind, int from, int to) const;
    // Sells a weak tower on a good site to rebuild it as a stronger kind,
    // when that adds more per gold than anything else; true when sold.
    bool refit(BattleOps& ops, double seconds, double bestPerGold);
    // Builds and upgrades the rebuilt tower; true while it acted or waits.
    bool carryOutRefit(BattleOps& ops, double seconds);
    BoardState boardState(BattleOps& ops) const;
    // Weighs the paths, the slows and every build and upgrade again when
    // the board changed.
    void refresh(BattleOps& ops);
    void weighPaths();
    // The built towers' slows and damage per second over each sample.
    void measureSlows();
    // Towers idle of monsters shoot at the obstacle (or gate) worth most.
    void chooseTarget(BattleOps& ops, double seconds);
    bool monsterNear(Tower* tower) const;
    // A walking monster far stronger than the others, or null.
    Goods* standout() const;
    // Gold (and hidden tower or new site) per hit point; 0 when gone.
    double obstacleWorth(Goods* obstacle) const;

    DataModel* m_model;
    PlayPlan m_plan;
    std::vector<Sample> m_paths[2];
    double m_weights[2] = {1.0, 1.0};
    // Per sample of each path: the largest slow gain of the built towers
    // reaching it, and their summed damage rate there.
    std::vector<double> m_slowed[2];
    std::vector<double> m_firepower[2];
    std::vector<Choice> m_choices;
    BoardState m_choicesFor;
    bool m_choicesValid = false;
    // No obstacle is designated before this battle second.
    double m_quietUntil = 0.0;
    // Style: chase obstacles while towers are idle (else between waves
    // only), seconds of quiet after a chase was broken off, whether area
    // and slows count extra, and the weight of upgrades against builds.
    bool m_chaseWhileIdle = true;
    double m_quietSeconds = 2.0;
    bool m_extras = true;
    double m_upgradeWeight = 1.0;
    // A sold site being rebuilt: its kind and the level it is taken to.
    struct Rebuild {
        bool active = false;
        kestrel::KSPoint at;
        int kind = 0;
        int level = 0;
        double until = 0.0;
    };
    Rebuild m_rebuild;
    // Battle second of each site's last sale, by its position.
    std::vector<std::pair<kestrel::KSPoint, double>> m_sold;
};
