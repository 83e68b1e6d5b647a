#pragma once

// Constant rows the level table is built from. The rows themselves are
// generated (tools/levelgen) into levels/data/.

struct WaveEntryRow {
    int wave;
    int path;
    int kind;
    int count;
    float factor;
};

struct MissionRow {
    bool timed;
    int type;
    int bigIcon;
    int smallIcon;
    int reward;
    int towerKind;    // tower missions
    float timeLimit;  // timed missions
    int target;
    int extra;        // tower missions
    const char* listText;  // timed missions; null for no text
};

struct LevelRow {
    int level;
    int theme;
    int waveCount;
    int startGold;
    int spawnInterval;
    int wavePause;
    float obstacleHpFactor;
    float mapX;
    float mapY;
    int timeLimit;
    bool gate;
    int gateHp;
    int towerKinds[7];
    int towerKindCount;
    // Two-path levels build every entry with the path form.
    bool twoPath;
    const WaveEntryRow* entries;
    int entryCount;
    MissionRow missions[3];
};

class LevelRows {
public:
    static int count();
    // Null outside 0..count() - 1.
    static const LevelRow* at(int index);
};
