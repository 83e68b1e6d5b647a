#pragma once

#include "base/KSObject.h"

class SaveReader;

// One level's saved result. Result bits: 0-1 the cup grade (0 none .. 3 top),
// 4 won with every obstacle cleared, 8 all three missions done. Mission
// bits: 1, 2 and 4 for missions 1 to 3.
class LevelData : public kestrel::KSObject {
public:
    static constexpr int kCupMask = 3;
    static constexpr int kObjectsCleared = 4;
    static constexpr int kAllMissions = 8;
    static constexpr int kEveryMission = 7;

    // Autoreleased, both bit fields 0.
    static LevelData* create();

    // Reads "LD<n>H" and "LD<n>T" (default 0); true when the level has a
    // result.
    bool load(SaveReader& reader, int level);
    // Writes both keys to the shared store (not flushed).
    void save(int level) const;

    int resultBits = 0;
    int missionBits = 0;

protected:
    LevelData() = default;
    virtual bool init() { return true; }
};
