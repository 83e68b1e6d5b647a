#pragma once

#include "../GameServicesEnvironment.h"

#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "save/LevelData.h"
#include "save/UsersData.h"

#include <string>

// The save record over real store files in a fresh writable folder, with the
// game's level table.
class UsersDataTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        kestrel::KSPoolManager::sharedPoolManager()->push();
        m_levels = new MapConfig();
        kestrel::KSPoolManager::sharedPoolManager()->pop();
    }
    void TearDown() override
    {
        m_levels->release();
        GameServicesTest::TearDown();
    }

    // A record loaded from the store as it stands.
    UsersData* loaded()
    {
        UsersData* data = UsersData::create(m_levels);
        data->load();
        return data;
    }
    // A new process over the saved files.
    UsersData* reloaded()
    {
        restartStore();
        return loaded();
    }

    static kestrel::KSUserDefault* store() { return kestrel::KSUserDefault::sharedUserDefault(); }
    static std::string raw(const char* key) { return store()->getStringForKey(key, "<missing>"); }
    static void online(const char* key, const char* value) { OnlineConfig::shared()->setValue(key, value); }

    // Stored form of a level number: learned from a save of a known value.
    int storedLevelFor(int level)
    {
        UsersData* data = loaded();
        data->setLastPlayedLevel(1, true);
        const int offset = store()->getIntegerForKey("lastPlayedLevel", 0) - 1;
        return level + offset;
    }

    MapConfig* m_levels = nullptr;
};
