// Draws N moving, rotating sprites of one sheet off-screen, first as separate
// sprites, then inside batch nodes, and prints the time per frame.
// Usage: sprite_bench [--frames F] [N ...]   (default N: 1000 10000 50000)
#include "base/KSArray.h"
#include "base/KSPoolManager.h"
#include "core/KSDirector.h"
#include "core/KSManualClock.h"
#include "core/KSTime.h"
#include "nodes/KSScene.h"
#include "platform/KSEGLView.h"
#include "platform/KSGL.h"
#include "platform/KSImage.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace kestrel;

namespace {

constexpr int kCells = 4;  // frames per sheet side
constexpr int kCell = 32;  // pixels per frame

// Builds a 128 × 128 RGBA sheet (4 cells of 32 pixels per side) and adds it to the texture cache
// under "bench_sheet". Red carries the cell index times 16. Example: pixel (40, 70) is in cell
// (70/32)*4 + 40/32 = 9, so red is 144.
KSTexture2D* makeSheet()
{
    const int side = kCells * kCell;
    // Four bytes per pixel: 128 × 128 × 4 = 65,536 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * side + x) * 4];
            const int cell = (y / kCell) * kCells + x / kCell;
            p[0] = static_cast<uint8_t>(cell * 16);
            p[1] = static_cast<uint8_t>(x * 2);
            p[2] = static_cast<uint8_t>(y * 2);
            p[3] = 255;
        }
    }
    KSImage* image = new KSImage();
    image->initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kFmtRawData, side, side, 8);
    KSTexture2D* texture = KSTextureCache::sharedTextureCache()->addUIImage(image, "bench_sheet");
    // The local reference to the image is dropped once the texture has been made. main keeps the
    // texture by retaining what is returned.
    image->release();
    return texture;
}

// Pairs a sprite with its fixed step in pixels per frame, which runFrames applies each frame.
struct Mover {
    KSSprite* sprite;
    float vx;
    float vy;
};

// Cycles through the 16 frames of the sheet and spreads the sprites over 960 × 640. Example: i =
// 21 gives cell 5, so the rect is at (32, 32), and the position is (777 % 960, 1113 % 640) = (777,
// 473).
KSSprite* makeSprite(KSTexture2D* sheet, int i)
{
    const int cell = i % (kCells * kCells);
    const KSRect rect(static_cast<float>(cell % kCells * kCell), static_cast<float>(cell / kCells * kCell), kCell, kCell);
    auto* sprite = new KSSprite();
    sprite->initWithTexture(sheet, rect);
    sprite->autorelease();
    sprite->setPosition(KSPoint(static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 640)));
    return sprite;
}

// Moves and turns every sprite, advances the clock, runs one director pass and waits for GL. It
// returns the mean wall-clock milliseconds per frame.
double runFrames(KSDirector* director, KSManualClock& clock, std::vector<Mover>& movers, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        for (Mover& m : movers) {
            KSPoint p = m.sprite->getPosition();
            // Adding the span before fmod keeps a negative step non-negative. Example: x = 1 with
            // vx = -3 gives fmod(958, 960) = 958.
            p.x = std::fmod(p.x + m.vx + 960.0f, 960.0f);
            p.y = std::fmod(p.y + m.vy + 640.0f, 640.0f);
            m.sprite->setPosition(p);
            m.sprite->setRotation(m.sprite->getRotation() + 3.0f);
        }
        // The director reads time from the manual clock installed in main, so every frame sees
        // exactly 1/60 s, whatever the wall time.
        clock.advance(1.0 / 60);
        director->mainLoop();
        // Blocks until GL has finished the queued drawing, so the measured time covers drawing and
        // not just submission.
        glFinish();
    }
    const auto end = std::chrono::steady_clock::now();
    // frames is at least 1 here, as main clamps it.
    return std::chrono::duration<double, std::milli>(end - start).count() / frames;
}

} // namespace

// Any argument other than "--frames F" is a sprite count, clamped to at least 1. A trailing
// "--frames" with no value fails the i + 1 check, so atoi turns it into 0 and the run gets a count
// of 1.
int main(int argc, char** argv)
{
    int frames = 30;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else
            counts.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (counts.empty())
        counts = {1000, 10000, 50000};

    // The surface matches the 960 × 640 area that positions wrap in. The program exits with 1 when
    // no GL context can be made.
    std::unique_ptr<KSEGLHeadlessSurface> surface(KSEGLHeadlessSurface::create(960, 640));
    if (!surface) {
        std::fprintf(stderr, "sprite_bench: no headless GL context\n");
        return 1;
    }
    KSManualClock clock;
    KSTime::setClock(&clock);
    KSDirector* director = KSDirector::sharedDirector();
    director->setOpenGLView(new KSEGLView(surface.get()));
    KSTexture2D* sheet = makeSheet();
    // Retained so the sheet survives the pool pops between runs.
    sheet->retain();

    std::printf("%-9s %8s %8s %12s %14s\n", "mode", "sprites", "batches", "ms/frame", "sprites/ms");
    for (int n : counts) {
        // Each count runs twice: first as separate sprites in the scene, then batched.
        for (int batched = 0; batched < 2; ++batched) {
            KSScene* scene = KSScene::create();
            std::vector<Mover> movers;
            movers.reserve(static_cast<size_t>(n));
            int batches = 0;
            KSSpriteBatchNode* batch = nullptr;
            for (int i = 0; i < n; ++i) {
                KSSprite* sprite = makeSprite(sheet, i);
                if (batched) {
                    // One atlas holds at most kMaxCapacity quads.
                    if (!batch || batch->getChildren()->count() == KSSpriteBatchNode::kMaxCapacity) {
                        batch = KSSpriteBatchNode::createWithTexture(sheet, KSSpriteBatchNode::kMaxCapacity);
                        scene->addChild(batch);
                        ++batches;
                    }
                    batch->addChild(sprite);
                } else {
                    scene->addChild(sprite);
                }
                // Steps range over -3..3 in x and -2..2 in y. Example: i = 9 gives (2 - 3, 4 - 2)
                // = (-1, 2).
                movers.push_back({sprite, static_cast<float>(i % 7) - 3.0f, static_cast<float>(i % 5) - 2.0f});
            }
            // The first run starts the director with runWithScene, and every later run replaces
            // the scene.
            if (director->getRunningScene())
                director->replaceScene(scene);
            else
                director->runWithScene(scene);
            // Two untimed frames keep the scene switch and first draws out of the measurement.
            runFrames(director, clock, movers, 2);
            const double ms = runFrames(director, clock, movers, frames);
            std::printf("%-9s %8d %8d %12.3f %14.1f\n", batched ? "batch" : "separate", n, batches, ms, n / ms);
            std::fflush(stdout);
            // Popping the pool releases what was autoreleased during this run before the next run
            // builds its scene.
            KSPoolManager::sharedPoolManager()->pop();
        }
    }
    sheet->release();
    director->end();
    // One more pass after end lets the director act on the request while the manual clock is still
    // installed.
    director->mainLoop();
    KSTime::setClock(nullptr);
    return 0;
}
