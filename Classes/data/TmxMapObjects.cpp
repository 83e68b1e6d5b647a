/*
 * Looks up a named object in a level's tiled map and reads its integer properties. mapOf keeps one
 * retained map and loads it again only when another level is asked for.
 */
#include "data/TmxMapObjects.h"

#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTiledMap.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {
int intProperty(KSDictionary* object, const char* key)
{
    // A property that is missing or is not a string reads as 0.
    auto* value = dynamic_cast<KSString*>(object->objectForKey(std::string(key)));
    return value ? value->intValue() : 0;
}
} // namespace

TmxMapObjects::~TmxMapObjects()
{
    if (m_pMap)
        m_pMap->release();
}

KSTMXTiledMap* TmxMapObjects::mapOf(int level)
{
    if (m_pMap && m_level == level)
        return m_pMap;
    if (m_pMap) {
        m_pMap->release();
        m_pMap = nullptr;
    }
    char path[32];
    // Level 3 gives "Themes/Maps/BG03.tmx".
    std::snprintf(path, sizeof path, "Themes/Maps/BG%02d.tmx", level);
    m_pMap = KSTMXTiledMap::create(path);
    if (m_pMap)
        m_pMap->retain();
    // The level is recorded even when loading failed, but a null map is tried again on the next
    // call because the cached branch needs a map.
    m_level = level;
    return m_pMap;
}

bool TmxMapObjects::findObject(int level, const char* group, const char* name, MapObject& object)
{
    KSTMXTiledMap* map = mapOf(level);
    KSTMXObjectGroup* objects = map ? map->objectGroupNamed(group) : nullptr;
    KSDictionary* found = objects ? objects->objectNamed(name) : nullptr;
    if (!found)
        return false;
    object.x = intProperty(found, "x");
    object.y = intProperty(found, "y");
    object.index = intProperty(found, "index");
    return true;
}
