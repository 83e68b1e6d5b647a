#pragma once

// The constant tables the definitions are built from. Values that scale with
// the art are given for the full-resolution art (scale 2).

struct ObjectRow {
    int id;
    const char* key;
    const char* frameFormat;
    int hp;
    int gold;
    int flag;
    int levels;
    float width;
    float height;
};

struct MonsterRow {
    int id;
    const char* key;
    const char* frameFormat;
    int hp;
    int gold;
    int flag;
    int levels;
    // 0 x 0 stands for the default size, which follows the art scale.
    float width;
    float height;
    int frameCount;
    double frameDelay;
    int speed;
};

// A per-level list of up to three values; count 0 means no list.
struct LevelValues {
    int count;
    int values[3];
};

struct TowerRow {
    int id;
    const char* key;
    const char* frameFormat;
    int levels;
    const char* sheetPath;
    LevelValues damages;
    LevelValues fireIntervals;
    LevelValues ranges;
    LevelValues prices;
    LevelValues projectileSpins;
    int projectileSpeed;
    const char* projectileFrames;
    int projectileFrameCount;
    double projectileFrameDelay;
    double effectTimeA;
    int effectCountA;
    double effectFadeTime;
    double effectTimeB;
    int effectCountB;
    double effectTickTime;
    int turretTurn;
    int fireFrameCount;
    double fireFrameDelay;
    const char* fireSound;
};

struct TowerEffectRow {
    int towerId;
    int level;
    double multiplier;
    int count;
    int amount;
    unsigned int duration;
    int extra;
    unsigned int diameter = 0;
};

struct DefinitionRows {
    static const ObjectRow kObjects[];
    static const int kObjectCount;
    static const MonsterRow kMonsters[];
    static const int kMonsterCount;
    static const TowerRow kTowers[];
    static const int kTowerCount;
    static const TowerEffectRow kTowerEffects[];
    static const int kTowerEffectCount;
    static const char* const kSounds[];
    static const int kSoundCount;
};
