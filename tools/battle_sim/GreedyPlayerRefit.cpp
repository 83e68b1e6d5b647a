#include "GreedyPlayer.h"

#include "BattleOps.h"

#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"

#include <algorithm>

using namespace kestrel;

namespace {
constexpr int kRandomKind = 63;
// A rebuilt site must give this much more than its tower did.
constexpr double kRefitGain = 0.25;
// A site is not sold again this soon.
constexpr double kResellSeconds = 30.0;
// Seconds a rebuild may take (a roll, gold still to come) before it is left.
constexpr double kRebuildSeconds = 40.0;
} // namespace

bool GreedyPlayer::refit(BattleOps& ops, double seconds, double bestPerGold)
{
    if (!m_model->builtTowers || m_model->builtTowers->count() == 0)
        return false;
    Tower* sold = nullptr;
    int newKind = 0;
    int newLevel = 0;
    double bestScore = bestPerGold;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        const KSPoint at = tower->getPosition();
        const bool recent = std::any_of(m_sold.begin(), m_sold.end(), [&](const auto& s) {
            return kspDistance(s.first, at) < 1.0f && seconds - s.second < kResellSeconds;
        });
        if (recent || !tower->define)
            continue;
        // A slow's own value leaves out what it lends the others.
        const double now = value(tower->getKind(), tower->level, at) + lentBy(at, tower->getKind(), tower->level);
        const int refund = tower->getSellPrice();
        const int budget = ops.gold() + refund;
        for (int kind : ops.allowedKinds()) {
            // A roll's later levels cost what its kinds ask on average.
            const std::vector<int> rolls = kind == kRandomKind ? rollKinds(at) : std::vector<int>{kind};
            if (rolls.empty())
                continue;
            auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(rolls.front()));
            const int top = define ? define->levels : 0;
            for (int level = top; level >= 1; --level) {
                int cost = 0;
                for (int k : rolls)
                    cost += priceOf(k, 1, level);
                cost = ops.buildPrice(kind) + cost / static_cast<int>(rolls.size());
                if (cost > budget)
                    continue;
                const double gain = value(kind, level, at) - now;
                if (gain <= kRefitGain * now)
                    break;
                const double score = gain / std::max<double>(cost - refund, 0.25 * cost);
                if (score > bestScore) {
                    bestScore = score;
                    sold = tower;
                    newKind = kind;
                    newLevel = level;
                }
                break;
            }
        }
    }
    if (!sold)
        return false;
    const KSPoint at = sold->getPosition();
    if (!ops.sell(sold, seconds))
        return false;
    m_sold.emplace_back(at, seconds);
    m_rebuild = Rebuild{true, at, newKind, newLevel, seconds + kRebuildSeconds};
    return true;
}

bool GreedyPlayer::carryOutRefit(BattleOps& ops, double seconds)
{
    if (!m_rebuild.active)
        return false;
    if (seconds > m_rebuild.until) {
        m_rebuild.active = false;
        return false;
    }
    Tower* tower = ops.towerAt(m_rebuild.at);
    if (!tower) {
        // A roll in progress refuses a second build on its site.
        if (ops.gold() >= ops.buildPrice(m_rebuild.kind))
            ops.build(m_rebuild.kind, m_rebuild.at, seconds);
        return true;
    }
    if (tower->level >= m_rebuild.level || tower->getUpgradePrice() <= 0) {
        m_rebuild.active = false;
        return false;
    }
    if (ops.gold() >= tower->getUpgradePrice())
        ops.upgrade(tower, seconds);
    return true;
}
