#pragma once

#include "data/MapObjectSource.h"

namespace kestrel {
class KSTMXTiledMap;
}

// Map objects read from the level's TMX file in the resource folder; the
// map of the last level asked for is kept.
class TmxMapObjects : public MapObjectSource {
public:
    ~TmxMapObjects() override;

    bool findObject(int level, const char* group, const char* name, MapObject& object) override;

private:
    kestrel::KSTMXTiledMap* mapOf(int level);

    kestrel::KSTMXTiledMap* m_pMap = nullptr;
    int m_level = 0;
};
