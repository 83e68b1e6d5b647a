#include "GreedyPlayer.h"

#include "BattleOps.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"

#include <algorithm>
#include <cmath>

using namespace kestrel;

namespace {
constexpr float kSampleStep = 8.0f;
constexpr float kRangeToRadius = 0.71f;
constexpr int kRandomKind = 63;
constexpr int kFirstKind = 49;
constexpr int kLastKind = 62;
// The reach assumed for a tower still to be rolled.
constexpr int kRandomRange = 200;
} // namespace

GreedyPlayer::GreedyPlayer(DataModel* model) : m_model(model)
{
    KSArray* paths[] = {model->pathPoints1, model->pathPoints2};
    for (int p = 0; p < 2; ++p) {
        for (uint32_t i = 1; paths[p] && i < paths[p]->count(); ++i) {
            const KSPoint a = static_cast<KSNumber*>(paths[p]->objectAtIndex(i - 1))->m_point;
            const KSPoint b = static_cast<KSNumber*>(paths[p]->objectAtIndex(i))->m_point;
            const int steps = std::max(1, static_cast<int>(kspDistance(a, b) / kSampleStep));
            for (int s = 0; s < steps; ++s)
                m_paths[p].push_back(a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)));
        }
    }
}

int GreedyPlayer::pathCovered(int path, KSPoint at, float radius) const
{
    int covered = 0;
    for (const KSPoint& p : m_paths[path])
        covered += kspDistance(p, at) <= radius ? 1 : 0;
    return covered;
}

void GreedyPlayer::weighPaths()
{
    double guarded[2] = {0.0, 0.0};
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        const double rate = damageRate(tower->getKind(), tower->level);
        const float radius = static_cast<float>(tower->define ? tower->define->getRange(tower->level) : 0) * kRangeToRadius;
        for (int p = 0; p < 2; ++p)
            guarded[p] += rate * pathCovered(p, tower->getPosition(), radius);
    }
    const int paths = m_paths[1].empty() ? 1 : 2;
    const double total = guarded[0] + guarded[1];
    for (int p = 0; p < 2; ++p)
        m_weights[p] = (1.0 + total) / (1.0 + guarded[p] * paths);
}

double GreedyPlayer::damageRate(int kind, int level) const
{
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    if (kind == kRandomKind) {
        // A roll gives one of the ordinary kinds: their mean.
        double sum = 0.0;
        for (int k = kFirstKind; k <= kLastKind; ++k)
            sum += damageRate(k, level);
        return sum / (kLastKind - kFirstKind + 1);
    }
    if (!define || define->getFireInterval(level) <= 0)
        return 0.0;
    // Towers whose hits slow or stun count as a little damage of their own.
    const double effect = define->getEffect(level) ? 0.5 : 0.0;
    return (define->getDamage(level) + effect) / define->getFireInterval(level);
}

double GreedyPlayer::value(int kind, int level, KSPoint at) const
{
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    const int range = kind == kRandomKind ? kRandomRange : define ? define->getRange(level) : 0;
    const float radius = static_cast<float>(range) * kRangeToRadius;
    double covered = 0.0;
    for (int p = 0; p < 2; ++p)
        covered += m_weights[p] * pathCovered(p, at, radius);
    return damageRate(kind, level) * covered;
}

void GreedyPlayer::chooseTarget(BattleOps& ops) const
{
    if (m_model->aliveCount > 0 || !m_model->builtTowers || m_model->builtTowers->count() == 0) {
        ops.designate(nullptr);
        return;
    }
    Goods* best = nullptr;
    float nearest = 1e9f;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        if (obstacle->dead || obstacle->hitPoints <= 0)
            continue;
        if (obstacle->getKind() == Goods::kGateKind) {
            best = obstacle;
            break;
        }
        if (obstacle->type <= 0)
            continue;
        KSObject* built = nullptr;
        KS_ARRAY_FOREACH(m_model->builtTowers, built)
        {
            auto* tower = static_cast<Tower*>(built);
            const float d = kspDistance(tower->getPosition(), obstacle->getPosition());
            if (tower->isInRange(obstacle) && d < nearest) {
                nearest = d;
                best = obstacle;
            }
        }
    }
    ops.designate(best);
}

void GreedyPlayer::act(BattleOps& ops, double seconds)
{
    chooseTarget(ops);
    weighPaths();
    // One action a call, as a hand taps: the best value per gold piece,
    // taken when affordable, else saved for.
    double best = 0.0;
    int bestPrice = 0;
    int buildKind = 0;
    KSPoint buildAt;
    Tower* upgradeOf = nullptr;
    for (int kind : ops.allowedKinds()) {
        const int price = ops.buildPrice(kind);
        if (price <= 0)
            continue;
        for (const KSRect& site : ops.freeSites()) {
            const KSPoint at = BattleOps::centre(site);
            const double v = value(kind, 1, at) / price;
            if (v > best) {
                best = v;
                bestPrice = price;
                buildKind = kind;
                buildAt = at;
            }
        }
    }
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        const int price = tower->getUpgradePrice();
        if (price <= 0)
            continue;
        const KSPoint at = tower->getPosition();
        const int kind = tower->getKind();
        const double v = (value(kind, tower->level + 1, at) - value(kind, tower->level, at)) / price;
        if (v > best) {
            best = v;
            bestPrice = price;
            upgradeOf = tower;
        }
    }
    if (best <= 0.0 || ops.gold() < bestPrice)
        return;
    if (upgradeOf)
        ops.upgrade(upgradeOf, seconds);
    else
        ops.build(buildKind, buildAt, seconds);
}
