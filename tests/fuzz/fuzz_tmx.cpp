// TMX map text: every record the reader makes is walked, and tile rectangles
// are asked of every tile set. The map is written to a file beside a tile-set
// file so that external tile sets (the map itself included) are read too.
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSPoolManager.h"
#include "tilemap/KSTMXLayerInfo.h"
#include "tilemap/KSTMXMapInfo.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTilesetInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace kestrel;

namespace {

const char* folder();

// The run's files and folder go when the fuzzer exits.
void removeFolder()
{
    for (const char* name : {"/map.tmx", "/set.tsx"})
        std::remove((std::string(folder()) + name).c_str());
    rmdir(folder());
}

// Made once per run; a plain array, so it is still there for the exit handler.
const char* folder()
{
    static const char* path = [] {
        static char pattern[] = "/tmp/fuzz_tmx_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        std::atexit(removeFolder);
        return pattern;
    }();
    return path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void walk(KSTMXMapInfo* info)
{
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(info->getTilesets(), object)
    {
        KSTMXTilesetInfo* tileset = static_cast<KSTMXTilesetInfo*>(object);
        tileset->m_tImageSize = KSSize(64, 64);
        for (uint32_t gid : {0u, 1u, tileset->m_uFirstGid, tileset->m_uFirstGid + 5, 0xFFFFFFFFu})
            (void)tileset->textureRectForGID(gid);
    }
    KS_ARRAY_FOREACH(info->getLayers(), object)
    {
        KSTMXLayerInfo* layer = static_cast<KSTMXLayerInfo*>(object);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < layer->getTileCount(); ++i)
            sum += layer->getTiles()[i];
        (void)sum;
    }
    KS_ARRAY_FOREACH(info->getObjectGroups(), object)
    {
        KSTMXObjectGroup* group = static_cast<KSTMXObjectGroup*>(object);
        (void)group->objectNamed("PT1");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string map = std::string(folder()) + "/map.tmx";
    writeFile(map, data, size);
    // The same bytes as a tile-set file, for maps that name "set.tsx".
    writeFile(std::string(folder()) + "/set.tsx", data, size);
    if (KSTMXMapInfo* info = KSTMXMapInfo::create(map.c_str()))
        walk(info);
    KSPoolManager::sharedPoolManager()->pop();
    return 0;
}
