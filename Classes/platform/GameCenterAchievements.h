#pragma once

#include <string>
#include <utility>
#include <vector>

class UsersData;

// The achievements fed from the save's lifetime counters: identifiers
// "grp.ice201" to "grp.ice251" and their percentages.
class GameCenterAchievements {
public:
    using Report = std::pair<std::string, double>;
    static constexpr const char* kLeaderboard = "grp.LB201";

    static std::string identifier(int number);
    // 100 from the threshold on, else 100 n / T.
    static double percent(long long count, long long threshold);
    // Everything reported after a battle, in order: monsters, bosses and
    // obstacles; towers built, upgraded and sold; gold earned and gems held;
    // then the played theme's top cups, cleared levels and all-missions
    // levels (no theme outside 1 to 6).
    static std::vector<Report> afterBattle(UsersData* save, int theme);
    // The figure bought or chosen (1: 1686, 2: 1688, 3: 1687) and the
    // microblog honours (1, 2); nothing for other numbers.
    static std::vector<Report> figure(int which);
    static std::vector<Report> weiboHonor(int which);
};
