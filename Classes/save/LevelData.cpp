/*
 * Keeps one level's result bits and mission bits under keys built from the level number and a
 * field letter. They are read through any SaveReader and written to the shared store.
 */
#include "save/LevelData.h"

#include "save/SaveReader.h"
#include "support/KSUserDefault.h"

#include <string>

namespace {

std::string keyFor(int level, char field)
{
    // Level 12 gives "LD12H" for the result bits and "LD12T" for the mission bits.
    return "LD" + std::to_string(level) + field;
}

} // namespace

LevelData* LevelData::create()
{
    LevelData* data = new LevelData();
    if (!data->init()) {
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

bool LevelData::load(SaveReader& reader, int level)
{
    resultBits = reader.getInt(keyFor(level, 'H').c_str(), 0);
    missionBits = reader.getInt(keyFor(level, 'T').c_str(), 0);
    // Mission bits alone do not count as a result.
    return resultBits != 0;
}

void LevelData::save(int level) const
{
    kestrel::KSUserDefault* store = kestrel::KSUserDefault::sharedUserDefault();
    store->setIntegerForKey(keyFor(level, 'H').c_str(), resultBits);
    store->setIntegerForKey(keyFor(level, 'T').c_str(), missionBits);
}
