#include "GreedyPlayer.h"

#include "BattleOps.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Creep.h"
#include "battle/Goods.h"
#include "battle/RandomTowerType.h"
#include "battle/Tower.h"
#include "data/DataModel.h"
#include "defs/ExPower.h"
#include "defs/ObjectDefine.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"

#include <algorithm>
#include <cmath>

using namespace kestrel;

namespace {
constexpr int kRandomKind = 63;
constexpr int kFirstKind = 49;
constexpr int kLastKind = 62;
// Kinds that hurt by the tick rather than by the shot.
constexpr int kBeamKind = 53;
constexpr int kChargeKind = 56;
constexpr double kBeamTick = 100.0;
constexpr double kBeamCritical = 1.8;
constexpr double kAreaWorth = 1.6;
constexpr double kSlowWorth = 1.4;
constexpr double kCrowdWorth = 1.8;
constexpr float kApproach = 140.0f;
// Gold a looping map's five extra seconds are worth.
constexpr double kTimeWorth = 300.0;
// A monster this many times stronger than the others' mean is focused.
constexpr double kStandout = 4.0;
// Something affordable now is taken over a better choice saved for when it
// is worth this share of it per gold piece.
constexpr double kAffordableShare = 0.6;
// Monsters assumed on a looping map when fewer are alive.
constexpr double kLoopCrowd = 6.0;
// Path samples that a gold piece a hit point of obstacles in reach is worth
// at the start of a battle.
constexpr double kFarmWorth = 250.0;
} // namespace

GreedyPlayer::GreedyPlayer(DataModel* model, const PlayPlan& plan) : m_model(model), m_plan(plan)
{
    switch (plan.style) {
    case 1: // obstacles between waves only
        m_chaseWhileIdle = false;
        break;
    case PlayPlan::kPlainStyle: // plain damage
        m_extras = false;
        break;
    case 3: // patient, upgrades first
        m_quietSeconds = 6.0;
        m_upgradeWeight = 1.5;
        break;
    default:
        break;
    }
    m_upgradeWeight *= plan.upgradeWeight;
    KSArray* paths[] = {model->pathPoints1, model->pathPoints2};
    for (int p = 0; p < 2; ++p) {
        for (uint32_t i = 1; paths[p] && i < paths[p]->count(); ++i) {
            const KSPoint a = static_cast<KSNumber*>(paths[p]->objectAtIndex(i - 1))->m_point;
            const KSPoint b = static_cast<KSNumber*>(paths[p]->objectAtIndex(i))->m_point;
            const int steps = std::max(1, static_cast<int>(kspDistance(a, b) / kSampleStep));
            for (int s = 0; s < steps; ++s)
                m_paths[p].push_back({a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)), 1.0});
        }
        const double count = static_cast<double>(m_paths[p].size());
        for (size_t i = 0; i < m_paths[p].size(); ++i)
            m_paths[p][i].weight =
                plan.pathWeight[p] * std::exp(plan.endBias * (static_cast<double>(i) / count - 0.5));
    }
}

double GreedyPlayer::pathCovered(int path, KSPoint at, float radius) const
{
    double covered = 0.0;
    for (const Sample& s : m_paths[path])
        covered += kspDistance(s.at, at) <= radius ? s.weight : 0.0;
    return covered;
}

double GreedyPlayer::siteFactor(KSPoint at) const
{
    if (m_plan.siteNoise <= 0.0)
        return 1.0;
    uint32_t h = m_plan.noiseSeed * 2654435761u;
    h ^= static_cast<uint32_t>(static_cast<int>(at.x)) * 2246822519u;
    h ^= static_cast<uint32_t>(static_cast<int>(at.y)) * 3266489917u;
    h ^= h >> 15;
    h *= 668265263u;
    h ^= h >> 13;
    const double unit = static_cast<double>(h % 10001u) / 5000.0 - 1.0;
    return 1.0 + m_plan.siteNoise * unit;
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
    return baseRate(kind, level) * m_plan.weightOf(kind);
}

double GreedyPlayer::baseRate(int kind, int level) const
{
    if (kind == kRandomKind) {
        // A roll gives one of the ordinary kinds: their mean.
        double sum = 0.0;
        for (int k = kFirstKind; k <= kLastKind; ++k)
            sum += baseRate(k, level);
        return sum / (kLastKind - kFirstKind + 1);
    }
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    if (!define || level < 1 || level > define->levels)
        return 0.0;
    const double damage = define->getDamage(level);
    switch (kind) {
    case kBeamKind: {
        // One beam a level, each hurting every tenth of a second by its
        // record's factor, with a critical tick every few.
        ExPower* beam = define->getEffect(level);
        const double factor = beam && beam->multiplier > 0.0 ? beam->multiplier : 1.0;
        return damage * level * factor * kBeamCritical / kBeamTick;
    }
    case kChargeKind:
        // Burns one target every tick while it charges.
        return damage / kBeamTick;
    default:
        break;
    }
    if (define->getFireInterval(level) <= 0)
        return 0.0;
    double rate = damage / define->getFireInterval(level);
    // Arrow towers loose a fan of arrows a shot; the wider fans send most
    // of theirs past the path.
    ExPower* effect = define->getEffect(level);
    const int arrows = effect ? effect->count : 1;
    if (kind == 57 || kind == 60)
        rate *= 1.0 + 0.7 * std::max(0, arrows - 1);
    else if (kind == 62)
        rate *= std::max(1.0, arrows / 5.0);
    // Area damage hits the crowd around the target, piercing shots every
    // monster in line; slows and stuns keep monsters longer under every
    // other tower.
    if (!m_extras)
        return rate;
    if (kind == 51 || kind == 61)
        rate *= kAreaWorth;
    if (kind == 52 || kind == 55 || kind == 58 || kind == 59)
        rate *= kCrowdWorth;
    if ((kind == 50 || kind == 54 || kind == 55) && effect)
        rate *= kSlowWorth;
    return rate;
}

double GreedyPlayer::value(int kind, int level, KSPoint at) const
{
    if (kind == kRandomKind) {
        // The mean of what the site's roll may give.
        const std::vector<int> kinds = rollKinds(at);
        double sum = 0.0;
        for (int k : kinds)
            sum += value(k, level, at);
        return kinds.empty() ? 0.0 : sum / static_cast<double>(kinds.size()) * m_plan.weightOf(kind);
    }
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    const int range = define ? define->getRange(level) : 0;
    const float radius = static_cast<float>(range) * kRangeToRadius;
    double covered = 0.0;
    for (int p = 0; p < 2; ++p)
        covered += m_weights[p] * exposure(p, at, radius);
    if (m_model->loopPath && !m_paths[0].empty()) {
        // Monsters circle the whole loop: a tower is busy while any of them
        // is in reach, which a crowd makes likely even on a short stretch.
        const double length = static_cast<double>(m_paths[0].size());
        const double share = std::clamp(covered / length, 0.0, 1.0);
        const double crowd = std::max(kLoopCrowd, static_cast<double>(m_model->aliveCount));
        covered = length * (1.0 - std::pow(1.0 - share, crowd));
    }
    // A slow also lends its stretch's extra time to every tower reaching it.
    const double gain = slowGain(kind, level);
    const double lent =
        gain > 0.0 ? slowedDamage(at, radius, gain, slowCarry(kind, level)) * m_plan.weightOf(kind) : 0.0;
    return damageRate(kind, level) * (covered + farmed(at, radius)) + lent;
}

double GreedyPlayer::farmed(KSPoint at, float radius) const
{
    // Obstacles rich in gold repay a tower that reaches them, the sooner the
    // more: gold late in the battle buys little.
    if (m_plan.farm <= 0.0 || !m_model->obstacles || !m_model->levelRecord || m_model->levelRecord->waveCount <= 0)
        return 0.0;
    const double left = 1.0 - static_cast<double>(m_model->wave) / m_model->levelRecord->waveCount;
    if (left <= 0.0)
        return 0.0;
    double worth = 0.0;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        if (obstacle->getKind() != Goods::kGateKind && Tower::reaches(at, radius, obstacle))
            worth += obstacleWorth(obstacle);
    }
    return worth * kFarmWorth * m_plan.farm * left;
}

std::vector<int> GreedyPlayer::rollKinds(KSPoint at) const
{
    // Entries of three characters, the first two the kind less 48.
    std::vector<int> kinds;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->randomTowerSites, item)
    {
        auto* spot = static_cast<RandomTowerType*>(item);
        if (!spot->rect.containsPoint(at))
            continue;
        const std::string text = spot->text.getCString();
        for (size_t i = 0; text.size() > 2 && i + 1 < text.size(); i += 3) {
            const char a = text[i];
            const char b = text[i + 1];
            const int k = a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') + 48 : 0;
            if (k >= kFirstKind && k <= kLastKind)
                kinds.push_back(k);
        }
        break;
    }
    return kinds;
}

int GreedyPlayer::levelsOf(int kind) const
{
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    return define ? std::max(1, define->levels) : 1;
}

int GreedyPlayer::priceOf(int kind, int from, int to) const
{
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    int sum = 0;
    for (int level = from; define && level < to; ++level)
        sum += define->getPrice(level);
    return sum;
}

bool GreedyPlayer::monsterNear(Tower* tower) const
{
    // Monsters still two tiles short of the reach count: the towers turn
    // back before they arrive.
    const float reach = static_cast<float>(tower->rangeRadius) + kApproach;
    auto near = [&](Goods* creep) {
        return creep && creep->hitPoints > 0 && !creep->dead && creep->isVisible() &&
               kspDistance(creep->getPosition(), tower->getPosition()) < reach;
    };
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->creepPool, item)
    {
        if (near(static_cast<Goods*>(item)))
            return true;
    }
    return near(m_model->bossCreep);
}

double GreedyPlayer::obstacleWorth(Goods* obstacle) const
{
    if (obstacle->dead || obstacle->hitPoints <= 0)
        return 0.0;
    if (obstacle->getKind() == Goods::kGateKind)
        return 1e9; // destroying the gate wins
    auto* define = dynamic_cast<ObjectDefine*>(obstacle->define);
    double worth = define ? define->gold : 0;
    // A hidden tower is worth its build price; a cleared tile is a new site.
    worth += obstacle->type > 0 ? 200.0 : obstacle->type == 0 ? 40.0 : 0.0;
    if (m_model->loopPath && obstacle->addTime)
        worth += kTimeWorth;
    return worth / obstacle->hitPoints;
}

Goods* GreedyPlayer::standout() const
{
    // The strongest walking monster, when it has several times the full hit
    // points of the others on average (wounds do not make one stand out).
    Goods* strongest = nullptr;
    double sum = 0.0;
    int count = 0;
    auto consider = [&](Goods* creep) {
        if (!creep || creep->dead || creep->hitPoints <= 0 || !creep->isVisible())
            return;
        sum += creep->maxHitPoints;
        ++count;
        if (!strongest || creep->maxHitPoints > strongest->maxHitPoints)
            strongest = creep;
    };
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->creepPool, item)
    consider(static_cast<Goods*>(item));
    consider(m_model->bossCreep);
    // A lone monster is every tower's target anyway; marking it only
    // makes them turn.
    if (!strongest || count < 2)
        return nullptr;
    const double others = (sum - strongest->maxHitPoints) / (count - 1);
    return strongest->maxHitPoints >= kStandout * others ? strongest : nullptr;
}

void GreedyPlayer::chooseTarget(BattleOps& ops, double seconds)
{
    if (m_plan.focus && !m_model->loopPath) {
        if (Goods* strong = standout()) {
            ops.designate(strong, seconds);
            return;
        }
    }
    if (!m_model->builtTowers || m_model->builtTowers->count() == 0 || !m_model->obstacles ||
        (!m_chaseWhileIdle && m_model->aliveCount > 0)) {
        ops.designate(nullptr, seconds);
        return;
    }
    // As a watchful hand does: the towers shoot at the obstacle worth most
    // gold for its hit points while no monster comes near them, and go back
    // to the monsters as soon as one does, for a while.
    Goods* best = nullptr;
    double bestWorth = 0.0;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        double worth = obstacleWorth(obstacle);
        if (worth <= 0.0)
            continue;
        int reaching = 0;
        bool busy = false;
        KSObject* built = nullptr;
        KS_ARRAY_FOREACH(m_model->builtTowers, built)
        {
            auto* tower = static_cast<Tower*>(built);
            if (!tower->isInRange(obstacle))
                continue;
            ++reaching;
            busy = busy || monsterNear(tower);
        }
        // Monsters circling a looping map never reach the Parvel: there the
        // clock is what obstacles cost and what some of them give back.
        if (m_model->loopPath && (m_plan.loopChase || obstacle->addTime))
            busy = false;
        if (busy && obstacle == m_model->playerTarget)
            m_quietUntil = seconds + m_quietSeconds;
        if (reaching == 0 || busy)
            continue;
        worth *= reaching;
        // Keep on the one already under fire.
        if (obstacle == m_model->playerTarget)
            worth *= 2.0;
        if (worth > bestWorth) {
            bestWorth = worth;
            best = obstacle;
        }
    }
    ops.designate(seconds < m_quietUntil ? nullptr : best, seconds);
}

GreedyPlayer::BoardState GreedyPlayer::boardState(BattleOps& ops) const
{
    BoardState state;
    state.wave = m_model->wave;
    state.freeSites = static_cast<int>(ops.freeSites().size());
    // On a looping map a tower's worth follows the crowd.
    state.alive = m_model->loopPath ? m_model->aliveCount : 0;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        ++state.towers;
        state.levels += tower->level;
    }
    KS_ARRAY_FOREACH(m_model->obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        if (!obstacle->dead && obstacle->hitPoints > 0)
            ++state.obstacles;
    }
    return state;
}

void GreedyPlayer::refresh(BattleOps& ops)
{
    // Worth per gold changes with the board, not with the gold.
    const BoardState state = boardState(ops);
    if (m_choicesValid && state == m_choicesFor)
        return;
    m_choicesFor = state;
    m_choicesValid = true;
    weighPaths();
    measureSlows();
    m_choices.clear();
    for (int kind : ops.allowedKinds()) {
        const int price = ops.buildPrice(kind);
        if (price <= 0)
            continue;
        // A kind weak at first may be worth building for what it becomes.
        const int top = m_plan.lookahead ? levelsOf(kind) : 1;
        for (const KSRect& site : ops.freeSites()) {
            const KSPoint at = BattleOps::centre(site);
            for (int level = 1; level <= top; ++level)
                m_choices.push_back(
                    {value(kind, level, at) * siteFactor(at) / priceOf(kind, 0, level), price, kind, at, nullptr});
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
        const double now = value(kind, tower->level, at);
        const int top = m_plan.lookahead ? levelsOf(kind) : tower->level + 1;
        for (int level = tower->level + 1; level <= top; ++level)
            m_choices.push_back({m_upgradeWeight * (value(kind, level, at) - now) / priceOf(kind, tower->level, level),
                                 price, kind, at, tower});
    }
}

void GreedyPlayer::act(BattleOps& ops, double seconds)
{
    chooseTarget(ops, seconds);
    refresh(ops);
    if (carryOutRefit(ops, seconds))
        return;
    // One action a call, as a hand taps: the best value per gold piece,
    // taken when affordable, else saved for unless something affordable
    // comes close to it.
    Choice best;
    Choice affordable;
    for (const Choice& c : m_choices) {
        if (c.perGold > best.perGold)
            best = c;
        if (c.price <= ops.gold() && c.perGold > affordable.perGold)
            affordable = c;
    }
    if (best.perGold <= 0.0 || best.price > ops.gold()) {
        // What is affordable comes first: a rebuild only spends gold saved up.
        if (refit(ops, seconds, best.perGold))
            return;
        if (best.perGold <= 0.0 || affordable.perGold < kAffordableShare * best.perGold)
            return;
        best = affordable;
    }
    if (best.upgrade)
        ops.upgrade(best.upgrade, seconds);
    else
        ops.build(best.kind, best.at, seconds);
}
