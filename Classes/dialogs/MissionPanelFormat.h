#pragma once

#include <string>
#include <vector>

// What the mission panel writes on an open mission's result plate: pictures
// and digit texts at plate positions (design units).
struct MissionCell {
    // A picture name, or empty for a digit label.
    std::string picture;
    std::string text;
    float x = 0;
    float y = 0;
};

class MissionPanelFormat {
public:
    // A limit of this many seconds or more means none.
    static constexpr float kNoLimit = 6000.0f;

    // "07" below 10, else the number.
    static std::string levelText(int level);
    // The plate of an open mission of a type 1..5 with its signed target and
    // progress; timed types also take their limit and the elapsed seconds.
    static std::vector<MissionCell> resultCells(int type, int signedTarget, int progress, float timeLimit,
                                                float elapsed);
};
