#include "RetrySearch.h"

#include <random>

bool RetrySearch::next(int level, std::vector<std::string>& args)
{
    Level& l = m_levels[level];
    if (l.done || l.played >= m_tries)
        return false;
    const int attempt = l.played++;
    args = {"--seed", std::to_string(m_seed + static_cast<unsigned>(attempt))};
    if (attempt < kStyleTries || !l.hasBest)
        return true;
    PlayPlan best;
    std::string ignored;
    if (!PlayPlan::parse(l.best.plan, best, ignored))
        best = PlayPlan::forSeed(l.best.seed);
    std::mt19937 random(m_seed * 1000003u + static_cast<unsigned>(level) * 7919u + static_cast<unsigned>(attempt));
    args.insert(args.end(), {"--plan", best.varied(random, l.last).toString()});
    return true;
}

void RetrySearch::record(int level, const SimResult& result)
{
    Level& l = m_levels[level];
    l.last = result;
    if (!result.finished() || result.result == "win")
        l.done = true;
    if (!l.hasBest || (!l.best.finished() && result.finished()) || score(result) > score(l.best)) {
        l.best = result;
        l.hasBest = true;
    }
}

double RetrySearch::score(const SimResult& result)
{
    if (result.result == "win")
        return 1e12;
    return result.wave * 1000.0 + result.kills + result.parvelHp * 50.0;
}
