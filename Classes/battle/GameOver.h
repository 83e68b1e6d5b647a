#pragma once

#include "nodes/KSLayer.h"

// The win or lose panel: records the result and settles the missions.
class GameOver : public kestrel::KSLayer {
public:
    static constexpr int kWinTag = 1000;
    static constexpr int kLoseTag = 1001;

    static GameOver* create();
    // Add the panel to the scene.
    static GameOver* showWin(kestrel::KSNode* scene);
    static GameOver* showLose(kestrel::KSNode* scene);

    // Missions 1..3 of a won battle: new successes, and open positive
    // missions other than type 4, are recorded with their rewards.
    static void settleMissions();

protected:
    GameOver() = default;
    static GameOver* show(kestrel::KSNode* scene, bool won);
};
