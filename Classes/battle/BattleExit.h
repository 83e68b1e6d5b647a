#pragma once

// The ways out of a battle that the pause menu and the result panel share.
class BattleExit {
public:
    // The battle again through the loading hub; with the life-star row the
    // hub shows the star just spent.
    static void restartBattle(bool starRow);
    // Level selection through the loading hub.
    static void toLevelSelection();
    // Level selection at once, told that a life star was lost.
    static void toLevelSelectionAfterStarLoss();
    // The battle's small-monster kills join the lifetime count (fewer than
    // 2000 only).
    static void countSmallKills();
};
