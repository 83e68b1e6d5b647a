#pragma once

#include <string>
#include <vector>

// What one headless battle came to; one JSON line.
struct SimResult {
    int level = 0;
    unsigned seed = 0;
    // "win", "lose", "unfinished" (the frame cap came first) or "error".
    std::string result = "error";
    int cup = 0;
    int parvelHp = 0;
    int goldSpent = 0;
    int towersBuilt = 0;
    int kills = 0;
    int missionsDone = 0;
    double simSeconds = 0.0;
    // The whole run, and the battle's frames alone (no setting up or loading).
    double wallSeconds = 0.0;
    double playSeconds = 0.0;
    long frames = 0;
    // The most monsters alive at once.
    int mostAlive = 0;
    // The wave the battle ended in, of the level's waves (on a gate level
    // within the last cycle).
    int wave = 0;
    int waves = 0;
    // Monsters that reached the Parvel by each path, and the wave of the
    // first (0: none).
    int leaks[2] = {0, 0};
    int firstLeakWave = 0;
    // Hit points the monsters that got through still had, and those of the
    // monsters alive at the end: how far a lost battle was from a win.
    long hpLeft = 0;
    // Gold unspent and build sites still free at the end.
    int goldLeft = 0;
    int freeSites = 0;
    // Played as the game plays a level its player failed three times running
    // (the monsters' hit points lowered).
    bool mercy = false;
    // The built-in player's plan (empty for other players).
    std::string plan;
    // The tower kinds the level lets the player build.
    std::vector<int> kinds;
    std::string error;

    bool finished() const { return result == "win" || result == "lose"; }
    std::string toJson() const;
    // False when the line is not one this type wrote.
    static bool fromJson(const std::string& line, SimResult& out);
};
