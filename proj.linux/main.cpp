#include "DemoScene.h"
#include "kestrel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kestrel;

namespace {

struct Options {
    bool headless = false;
    long frames = 120;
    std::string resources;
    std::string dataDir;
};

void printUsage()
{
    std::printf("usage: vantorel [--headless] [--frames N] [--resources DIR] [--data-dir DIR]\n");
}

// Returns false (after printing why) for arguments it does not understand.
bool parseOptions(int argc, char** argv, Options& options, bool& helpOnly)
{
    helpOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0) {
            helpOnly = true;
        } else if (std::strcmp(arg, "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.frames < 0) {
                std::fprintf(stderr, "vantorel: --frames needs a count of 0 or more\n");
                return false;
            }
        } else if (std::strcmp(arg, "--resources") == 0 && hasValue) {
            options.resources = argv[++i];
        } else if (std::strcmp(arg, "--data-dir") == 0 && hasValue) {
            options.dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "vantorel: unknown or incomplete argument '%s'\n", arg);
            return false;
        }
    }
    return true;
}

// Runs the director frame by frame on a clock that advances by exactly one
// animation interval per frame, so a headless run is fast and repeatable.
int runHeadless(long frames)
{
    KSManualClock clock;
    KSTime::setClock(&clock);

    KSDirector* director = KSDirector::sharedDirector();
    director->setOpenGLView(new KSHeadlessView());
    director->setProjection(kKSDirectorProjection2D);
    DemoScene* scene = DemoScene::create();
    scene->retain();
    director->runWithScene(scene);

    for (long i = 0; i < frames; ++i) {
        clock.advance(director->getAnimationInterval());
        director->mainLoop();
    }
    KSLog("director: %u frames drawn, last delta %.4f s", director->getTotalFrames(),
          director->getDeltaTime());
    scene->printSummary();
    scene->release();

    director->end();
    director->mainLoop();
    KSTime::setClock(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    bool helpOnly = false;
    if (!parseOptions(argc, argv, options, helpOnly)) {
        printUsage();
        return 2;
    }
    if (helpOnly) {
        printUsage();
        return 0;
    }
    if (!options.headless)
        KSLog("no window support yet: running headless");
    return runHeadless(options.frames);
}
