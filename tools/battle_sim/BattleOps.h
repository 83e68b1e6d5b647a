#pragma once

#include "base/KSPoint.h"
#include "base/KSRect.h"

#include <string>
#include <vector>

class DataModel;
class Goods;
class Tower;

// What a player may do in a battle, through the operations the battle's
// touch handling uses; each counts what it spent and writes itself to the
// log in the replay format.
class BattleOps {
public:
    explicit BattleOps(DataModel* model) : m_model(model) {}

    // Free build sites (rectangles in battle-layer units).
    std::vector<kestrel::KSRect> freeSites() const;
    std::vector<int> allowedKinds() const;
    int gold() const;
    int buildPrice(int kind) const;
    static kestrel::KSPoint centre(const kestrel::KSRect& site);

    // Each false when the battle refuses (no site there, kind not allowed,
    // gold short, top level).
    bool build(int kind, kestrel::KSPoint at, double seconds);
    bool upgrade(Tower* tower, double seconds);
    bool sell(Tower* tower, double seconds);
    // A prop by its bar slot (0 bomb, 1 Parvel hit point, 2 speed-up, 3 freeze,
    // 4 slow), through the prop bar.
    bool prop(int slot, double seconds);
    // The towers' chosen target (an obstacle or the gate); null releases it.
    void designate(Goods* target, double seconds);
    Tower* towerAt(kestrel::KSPoint at) const;
    // A standing obstacle (or the gate) centred at the point, else the
    // walking monster nearest to it within a unit; null when none.
    Goods* targetAt(kestrel::KSPoint at) const;

    int goldSpent() const { return m_goldSpent; }
    int towersBuilt() const { return m_towersBuilt; }
    // Replay lines of every action taken.
    const std::vector<std::string>& log() const { return m_log; }

private:
    void note(double seconds, const std::string& action);

    DataModel* m_model;
    int m_goldSpent = 0;
    int m_towersBuilt = 0;
    std::vector<std::string> m_log;
};
