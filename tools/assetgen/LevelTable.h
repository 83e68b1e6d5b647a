#pragma once

#include <string>
#include <vector>

// What one level's map must carry, read from levels.json.
struct LevelNeeds {
    struct HiddenTowers {
        int kind = 0; // 0: any tower kind
        int count = 0;
    };

    int level = 0;
    int theme = 1;
    int waves = 0;
    // -1 when the manifest does not say; a level without gold needs towers
    // standing on its map from the start.
    int startGold = -1;
    // Stage point on the level-selection map.
    int mapX = 0;
    int mapY = 0;
    bool twoPaths = false;
    bool looping = false;
    bool gate = false;
    std::string gateStem; // empty: the level names none
    bool randomTower = false;
    std::vector<int> towerKinds;
    std::vector<std::string> obstacleNames;
    int namedObstacles = 0;
    std::vector<HiddenTowers> hiddenTowers;
    std::vector<int> missingTowerKinds;
    // The tower kind (49-62) that no earlier level offers, the first such in
    // the level's list; 0 when the level offers none for the first time.
    int introducedTowerKind = 0;
};

// The levels of levels.json, in level order.
class LevelTable {
public:
    // Reads the file; false (with the reason in error) when it is missing or
    // malformed, or a level number or theme is out of range.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, std::string& error);

    const std::vector<LevelNeeds>& levels() const { return m_levels; }

private:
    void markIntroducedTowers();

    std::vector<LevelNeeds> m_levels;
};
