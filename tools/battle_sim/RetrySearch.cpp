#include "RetrySearch.h"

#include <algorithm>
#include <iterator>
#include <random>

bool RetrySearch::next(int level, std::vector<std::string>& args)
{
    Level& l = m_levels[level];
    if (l.done || l.played >= triesFor(l))
        return false;
    const int attempt = l.played++;
    args = {"--seed", std::to_string(m_seed + static_cast<unsigned>(attempt))};
    if (m_mercy && attempt >= kMercyAfter)
        args.insert(args.end(), {"--mercy", "1"});
    if (attempt < kStyleTries || l.population.empty())
        return true;
    PlayPlan plan;
    std::string ignored;
    const SimResult& furthest = l.population.front();
    // One kind preferred a try, as a person retrying a level tries another tower.
    const size_t favour = static_cast<size_t>(attempt - kStyleTries);
    if (l.kinds.size() > 1 && favour < l.kinds.size()) {
        if (!PlayPlan::parse(furthest.plan, plan, ignored))
            plan = PlayPlan::forSeed(furthest.seed);
        plan.kindWeight = {{l.kinds[favour], kFavour}};
        // The plain-damage style sees nothing of a slow's or a blast's worth.
        if (plan.style == PlayPlan::kPlainStyle)
            plan.style = 0;
        args.insert(args.end(), {"--plan", plan.toString()});
        return true;
    }
    std::mt19937 random(m_seed * 1000003u + static_cast<unsigned>(level) * 7919u + static_cast<unsigned>(attempt));
    // Half the tries build on the furthest, the rest on another kept one.
    size_t pick = 0;
    if (l.population.size() > 1 && random() % 2 == 1)
        pick = 1 + random() % (l.population.size() - 1);
    const SimResult& parent = l.population[pick];
    if (!PlayPlan::parse(parent.plan, plan, ignored))
        plan = PlayPlan::forSeed(parent.seed);
    PlayPlan next = plan.varied(random, parent);
    // Weights of kinds the level does not offer change nothing; the plan reads better without them.
    for (auto it = next.kindWeight.begin(); !l.kinds.empty() && it != next.kindWeight.end();)
        it = std::find(l.kinds.begin(), l.kinds.end(), it->first) == l.kinds.end() ? next.kindWeight.erase(it) : std::next(it);
    args.insert(args.end(), {"--plan", next.toString()});
    return true;
}

bool RetrySearch::close(const Level& l) const
{
    const SimResult& b = l.best;
    return l.hasBest && b.finished() && b.waves > 0 && b.parvelHp == 0 && b.wave >= b.waves - kCloseWaves;
}

int RetrySearch::triesFor(const Level& l) const
{
    if (!l.hasBest || !l.best.finished() || l.best.waves <= 0)
        return m_tries;
    // Lost at the Parvel in the last waves: worth many more tries; lost early: fewer.
    if (close(l))
        return m_tries * kCloseTries;
    if (l.best.wave < kFarShare * l.best.waves)
        return std::max(kStyleTries, m_tries * 2 / 3);
    return m_tries;
}

int RetrySearch::batch(int level) const
{
    const auto it = m_levels.find(level);
    if (it == m_levels.end() || it->second.done)
        return 1;
    const Level& l = it->second;
    return close(l) && l.played >= m_tries ? kBatch : 1;
}

void RetrySearch::record(int level, const SimResult& result)
{
    Level& l = m_levels[level];
    if (!result.finished() || result.result == "win")
        l.done = true;
    if (!result.kinds.empty())
        l.kinds = result.kinds;
    if (!l.hasBest || (!l.best.finished() && result.finished()) || score(result) > score(l.best)) {
        l.best = result;
        l.hasBest = true;
    }
    if (!result.finished())
        return;
    // Tries with the game's mercy outrank those without, as every later try has it.
    auto rank = [](const SimResult& r) { return score(r) + (r.mercy ? 1e9 : 0.0); };
    l.population.push_back(result);
    std::stable_sort(l.population.begin(), l.population.end(),
                     [&](const SimResult& a, const SimResult& b) { return rank(a) > rank(b); });
    if (l.population.size() > kPopulation)
        l.population.resize(kPopulation);
}

double RetrySearch::score(const SimResult& result)
{
    if (result.result == "win")
        return 1e12;
    // Among equal kills, the fewer hit points left to the monsters the closer.
    return result.wave * 1000.0 + result.kills + result.parvelHp * 50.0 + 1.0 / (1.0 + result.hpLeft / 10000.0);
}
