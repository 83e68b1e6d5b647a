/*
 * Turns the save's lifetime counters into (identifier, percent) pairs for the achievement service.
 * A series gives consecutive identifiers, one per threshold. Theme reports use a fixed grid of
 * identifiers. figure() and weiboHonor() give one fully earned achievement, or nothing.
 */
#include "platform/GameCenterAchievements.h"

#include "save/UsersData.h"

#include <cstdio>

namespace {
using Reports = std::vector<GameCenterAchievements::Report>;

void addSeries(Reports& out, int firstId, long long count, std::initializer_list<long long> thresholds)
{
    // For example, 2500 monster kills starting at 208 give 208: 100, 209: 50, 210: 12.5, 211: 2.5
    // and 212: 1.25.
    int id = firstId;
    for (long long threshold : thresholds)
        out.emplace_back(GameCenterAchievements::identifier(id++), GameCenterAchievements::percent(count, threshold));
}

Reports single(int id)
{
    return {{GameCenterAchievements::identifier(id), 100.0}};
}
} // namespace

std::string GameCenterAchievements::identifier(int number)
{
    char buffer[24];
    // "grp.ice" plus any int fits in the 24 bytes.
    std::snprintf(buffer, sizeof buffer, "grp.ice%d", number);
    return buffer;
}

double GameCenterAchievements::percent(long long count, long long threshold)
{
    // A threshold of zero or below counts as already reached, which also avoids dividing by zero.
    if (threshold <= 0 || count >= threshold)
        return 100.0;
    // Reported as a float.
    return static_cast<float>(100.0 * static_cast<double>(count) / static_cast<double>(threshold));
}

std::vector<GameCenterAchievements::Report> GameCenterAchievements::afterBattle(UsersData* save, int theme)
{
    Reports out;
    if (!save)
        return out;
    addSeries(out, 208, save->getKillMonsters(), {1000, 5000, 20000, 100000, 200000});
    addSeries(out, 213, save->getKillBoss(), {10, 100, 1000, 5000});
    addSeries(out, 217, save->getClearObjects(), {10, 500, 1000, 5000});
    addSeries(out, 204, save->getTowerBuild(), {100, 2000});
    addSeries(out, 206, save->getTowerUpdate(), {500, 5000});
    addSeries(out, 201, save->getTowerSell(), {50, 200, 1000});
    addSeries(out, 239, save->getAllMoney(), {10000, 100000, 500000, 1000000});
    addSeries(out, 243, save->getDiamond(), {500, 2000, 5000, 10000});
    // Theme 0, sent when no level is known, stops here with only the counter series.
    if (theme < 1 || theme > 6)
        return out;
    // Themes 3 and 6 have 20 levels, the others 15; no cap.
    const double step = theme == 3 || theme == 6 ? 5.0 : 6.67;
    const int counts[] = {save->getThemeGoldCupCount(theme), save->getThemeObjectsClearedCount(theme),
                          save->getThemeAllMissionCount(theme)};
    for (int kind = 0; kind < 3; ++kind)
        out.emplace_back(identifier(220 + theme + 6 * kind), static_cast<float>(counts[kind] * step));
    return out;
}

std::vector<GameCenterAchievements::Report> GameCenterAchievements::figure(int which)
{
    switch (which) {
    case 1:
        return single(249);
    case 2:
        return single(250);
    case 3:
        return single(251);
    default:
        return {};
    }
}

std::vector<GameCenterAchievements::Report> GameCenterAchievements::weiboHonor(int which)
{
    // 1 gives 247 and 2 gives 248.
    return which == 1 || which == 2 ? single(246 + which) : Reports();
}
