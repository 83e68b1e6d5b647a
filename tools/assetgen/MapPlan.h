#pragma once

#include <string>
#include <vector>

struct LevelNeeds;

// Where everything of one battle map lies, in tiles of the 13 x 8 board
// (column 0 at the left, row 0 at the top).
struct MapPlan {
    static constexpr int kColumns = 13;
    static constexpr int kRows = 8;
    static constexpr int kTile = 70;

    struct Tile {
        int column = 0;
        int row = 0;
        bool operator==(const Tile& other) const { return column == other.column && row == other.row; }
    };
    struct Obstacle {
        std::string stem;
        int number = 0;
        Tile at;             // top-left tile
        int columns = 1;     // size in tiles
        int rows = 1;
        int type = 0;        // 0 site, n > 0 hidden tower 48 + n, -2 bomb
        bool timeBonus = false;
        std::string name() const { return stem + "Ob" + std::to_string(number); }
    };

    // A tower standing on the map from the start ("%dT%d"), at level 1;
    // the level's new tower opens the new-tower popup on a first play.
    struct PresetTower {
        int kind = 0;
        Tile at;
        int level = 1;
        bool isNew = false;
    };

    int level = 0;
    int theme = 1;
    int style = 0;
    bool looping = false;
    std::vector<Tile> path;  // turning points; the one before last is the Parvel
    std::vector<Tile> path2; // second path, empty on one-path levels
    std::vector<Tile> sites;
    std::vector<Obstacle> obstacles;
    std::vector<PresetTower> towers;
    std::string randomTowers; // "NN," entries carried by every site of random levels
    bool complete = true;     // every required obstacle and hidden tower found room

    // Obstacle stems in first-use order, joined by commas.
    std::string propList() const;
    // Every tile the walk crosses on either path.
    std::vector<Tile> pathTiles() const;
};

// Lays out a level's map from its needs; deterministic for a level.
class MapPlanner {
public:
    static MapPlan plan(const LevelNeeds& needs);
    static int styleOf(int level);
    // The tower kind the map marks new, 0 for none: the kind the level
    // introduces, except on the tutorial map, which introduces it itself.
    static int newTowerKind(const LevelNeeds& needs);

private:
    static MapPlan planWithLayout(const LevelNeeds& needs, int attempt);
};
