// tmx_view FILE --screenshot OUT.png [--size WxH]
// Draws the tile layers of a TMX map, scaled to fit the frame, into a headless
// GL surface and writes the frame as a PNG. Prints the map's layers and object
// groups.
#include "base/KSArray.h"
#include "base/KSPoolManager.h"
#include "core/KSDirector.h"
#include "core/KSManualClock.h"
#include "core/KSTime.h"
#include "nodes/KSScene.h"
#include "platform/KSEGLView.h"
#include "platform/KSScreenshot.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "textures/KSTextureAtlas.h"
#include "tilemap/KSTMXLayer.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTiledMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace kestrel;

namespace {

// Bad arguments exit with 2, apart from the 1 used when the map cannot be loaded or the PNG cannot
// be written.
int usage()
{
    std::fprintf(stderr, "usage: tmx_view FILE --screenshot OUT.png [--size WxH]\n");
    return 2;
}

// Only children that are KSTMXLayer are printed, and their tile count is the number of quads in
// that layer's texture atlas; an object group with no object array reports 0.
void describe(KSTMXTiledMap* map)
{
    std::printf("map %gx%g tiles of %gx%g px\n", map->getMapSize().width, map->getMapSize().height,
                map->getTileSize().width, map->getTileSize().height);
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(map->getChildren(), object)
    {
        if (KSTMXLayer* layer = dynamic_cast<KSTMXLayer*>(object))
            std::printf("layer \"%s\": %u tiles drawn\n", layer->getLayerName().c_str(),
                        layer->getTextureAtlas()->getTotalQuads());
    }
    KS_ARRAY_FOREACH(map->getObjectGroups(), object)
    {
        KSTMXObjectGroup* group = static_cast<KSTMXObjectGroup*>(object);
        std::printf("object group \"%s\": %u objects\n", group->getGroupName().c_str(),
                    group->getObjects() ? group->getObjects()->count() : 0u);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string file;
    std::string screenshot;
    int width = 960;
    int height = 640;
    // Options may come in any order and only the first argument not starting with '-' is taken as
    // the file; a second bare argument, an unknown option or an option with no value after it ends
    // in usage.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            // The size must be two positive integers of at most 8192, such as "1024x768"; "1024"
            // alone fails because sscanf then returns 1.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 || width > 8192 ||
                height > 8192)
                return usage();
        } else if (file.empty() && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return usage();
        }
    }
    if (file.empty() || screenshot.empty())
        return usage();

    // The surface is made at the parsed frame size before the director exists; the unique_ptr owns
    // it, so it stays alive through the director's shutdown below.
    std::unique_ptr<KSEGLHeadlessSurface> surface(KSEGLHeadlessSurface::create(width, height));
    if (!surface) {
        std::fprintf(stderr, "tmx_view: no headless GL context\n");
        return 1;
    }
    // With a manual clock installed, time moves only through clock.advance.
    KSManualClock clock;
    KSTime::setClock(&clock);
    KSDirector* director = KSDirector::sharedDirector();
    director->setOpenGLView(new KSEGLView(surface.get()));

    int status = 0;
    KSTMXTiledMap* map = KSTMXTiledMap::create(file.c_str());
    if (!map) {
        std::fprintf(stderr, "tmx_view: %s is missing or not a readable map\n", file.c_str());
        status = 1;
    } else {
        describe(map);
        const KSSize size = map->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // Fit while keeping the aspect ratio and centre the map: a 480x640 map in the default
            // 960x640 frame gets scale min(2, 1) = 1 and x offset (960 - 480) / 2 = 240. A map
            // with zero content size is left unscaled.
            const float scale = std::min(width / size.width, height / size.height);
            map->setScale(scale);
            map->setPosition(KSPoint((width - size.width * scale) / 2, (height - size.height * scale) / 2));
        }
        KSScene* scene = KSScene::create();
        scene->addChild(map);
        director->runWithScene(scene);
        // Two ticks of 1/60 s each run before the surface is saved.
        for (int frame = 0; frame < 2; ++frame) {
            clock.advance(1.0 / 60);
            director->mainLoop();
        }
        if (!KSScreenshot::saveSurfaceToPNG(*surface, screenshot)) {
            std::fprintf(stderr, "tmx_view: cannot write %s\n", screenshot.c_str());
            status = 1;
        } else {
            std::printf("wrote %s\n", screenshot.c_str());
        }
    }
    // Shutdown runs whether or not the map loaded.
    director->end();
    director->mainLoop();
    KSPoolManager::sharedPoolManager()->pop();
    // KSTime is pointed at the local clock, so the pointer is cleared before the clock goes out of
    // scope.
    KSTime::setClock(nullptr);
    return status;
}
