#include "GreedyPlayer.h"

#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/ExPower.h"
#include "defs/TowerDefine.h"

#include <algorithm>

using namespace kestrel;

namespace {
// Monsters in reach of a one-target slow at a time: its share of them is
// the slows it keeps running over this many.
constexpr double kSlowCrowd = 6.0;
// Slowest speed counted; a near stop would weigh without bound.
constexpr double kSlowestFactor = 0.2;
// Points a second of the common monsters, for how far a slow carries.
constexpr double kCommonSpeed = 120.0;

// Calls visit(i) for each sample within the radius of the point, each
// stretch in reach followed by `carry` samples more.
template <class Samples, class Visit>
void visitSlowedStretch(const Samples& samples, KSPoint at, float radius, int carry, Visit visit)
{
    size_t carriedTo = 0;
    bool reached = false;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (kspDistance(samples[i].at, at) <= radius) {
            reached = true;
            carriedTo = i + static_cast<size_t>(carry);
            visit(i);
        } else if (reached && i <= carriedTo) {
            visit(i);
        }
    }
}
} // namespace

int GreedyPlayer::slowCarry(int kind, int level) const
{
    if (slowGain(kind, level) <= 0.0)
        return 0;
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    ExPower* effect = define ? define->getEffect(level) : nullptr;
    if (!effect)
        return 0;
    // A slowed monster stays slow for the effect's seconds after it leaves the reach.
    return static_cast<int>(effect->duration * kCommonSpeed * std::max(kSlowestFactor, effect->multiplier) / kSampleStep);
}

double GreedyPlayer::slowGain(int kind, int level) const
{
    if (!m_extras || (kind != 50 && kind != 54 && kind != 55))
        return 0.0;
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    ExPower* effect = define ? define->getEffect(level) : nullptr;
    const int interval = define ? define->getFireInterval(level) : 0;
    if (!effect || interval <= 0 || effect->multiplier <= 0.0 || effect->multiplier >= 1.0)
        return 0.0;
    const double longer = 1.0 / std::max(kSlowestFactor, effect->multiplier) - 1.0;
    // Intervals are in milliseconds, slows in seconds; the moon slows every
    // monster in reach at once.
    double share = effect->duration * 1000.0 / interval;
    if (kind != 55)
        share /= kSlowCrowd;
    return longer * std::min(1.0, share);
}

void GreedyPlayer::measureSlows()
{
    for (int p = 0; p < 2; ++p) {
        m_slowed[p].assign(m_paths[p].size(), 0.0);
        m_firepower[p].assign(m_paths[p].size(), 0.0);
    }
    if (!m_extras || !m_model->builtTowers)
        return;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        if (!tower->define)
            continue;
        const double rate = damageRate(tower->getKind(), tower->level);
        const double gain = slowGain(tower->getKind(), tower->level);
        const float radius = static_cast<float>(tower->define->getRange(tower->level)) * kRangeToRadius;
        const KSPoint at = tower->getPosition();
        for (int p = 0; p < 2; ++p) {
            for (size_t i = 0; i < m_paths[p].size(); ++i)
                if (kspDistance(m_paths[p][i].at, at) <= radius)
                    m_firepower[p][i] += rate;
            if (gain > 0.0)
                visitSlowedStretch(m_paths[p], at, radius, slowCarry(tower->getKind(), tower->level),
                                   [&](size_t i) { m_slowed[p][i] = std::max(m_slowed[p][i], gain); });
        }
    }
}

double GreedyPlayer::exposure(int path, KSPoint at, float radius) const
{
    const std::vector<double>& slowed = m_slowed[path];
    double covered = 0.0;
    for (size_t i = 0; i < m_paths[path].size(); ++i)
        if (kspDistance(m_paths[path][i].at, at) <= radius)
            covered += m_paths[path][i].weight * (1.0 + (i < slowed.size() ? slowed[i] : 0.0));
    return covered;
}

double GreedyPlayer::slowedDamage(KSPoint at, float radius, double gain, int carry) const
{
    double added = 0.0;
    for (int p = 0; p < 2; ++p) {
        const std::vector<double>& slowed = m_slowed[p];
        const std::vector<double>& firepower = m_firepower[p];
        if (slowed.size() != m_paths[p].size() || firepower.size() != m_paths[p].size())
            continue;
        double path = 0.0;
        visitSlowedStretch(m_paths[p], at, radius, carry, [&](size_t i) {
            path += m_paths[p][i].weight * firepower[i] * std::max(0.0, gain - slowed[i]);
        });
        added += m_weights[p] * path;
    }
    return added;
}

double GreedyPlayer::lentBy(KSPoint at, int kind, int level) const
{
    const double gain = slowGain(kind, level);
    if (gain <= 0.0)
        return 0.0;
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    const float radius = static_cast<float>(define ? define->getRange(level) : 0) * kRangeToRadius;
    // Where no stronger slow reaches, this one's gain is the monsters' extra time.
    double added = 0.0;
    for (int p = 0; p < 2; ++p) {
        if (m_slowed[p].size() != m_paths[p].size() || m_firepower[p].size() != m_paths[p].size())
            continue;
        double path = 0.0;
        visitSlowedStretch(m_paths[p], at, radius, slowCarry(kind, level), [&](size_t i) {
            if (m_slowed[p][i] <= gain)
                path += m_paths[p][i].weight * m_firepower[p][i] * gain;
        });
        added += m_weights[p] * path;
    }
    return added * m_plan.weightOf(kind);
}
