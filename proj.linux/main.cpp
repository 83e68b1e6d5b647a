/*
 * Starts the program from the command line: it parses options, picks the game or the engine demo,
 * and runs it either in an SDL window or headless on a manual clock. ShellProgram gives both
 * programs one interface for run, failure, finish and lifecycle. ShellLifecycle passes window
 * events to the program's own delegate, or the engine defaults, and calls finish on termination. A
 * headless run steps refreshes by hand or plays a screen script, then saves a screenshot, finishes
 * and ends the director. A windowed run drives the director from the SDL main loop and stops once
 * --frames frames are counted.
 */
#include "app/AppDelegate.h"
#include "shell/GameShell.h"
#include "DemoScene.h"
#include "DemoTapLayer.h"
#include "UiDemoLayer.h"
#include "DemoTextureLayer.h"
#include "kestrel.h"
#include "script/ScriptPlayer.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "platform/linux/KSSDLEventPump.h"
#include "platform/linux/KSSDLMainLoop.h"
#include "platform/linux/KSSDLWindowSurface.h"
#include "platform/HttpDownload.h"
#include "platform/IdleTimer.h"
#include "platform/PlatformQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;
constexpr int kMaxWindowSide = 8192;
// This is the upper bound for --level.
constexpr long kLevelCount = 65;

enum class Program { Game, Demo };

struct Options {
    Program program = Program::Game;
    bool headless = false;
    // A screen script to play headless; its end ends the run.
    std::string script;
    // Frames to draw before stopping; -1 runs until the window closes.
    long frames = -1;
    std::string screenshot;
    std::string resources;
    std::string dataDir;
    // Addresses handed to the game after launch, as another program would.
    std::vector<std::string> urls;
    int width = kWindowWidth;
    int height = kWindowHeight;
    // A battle to open at once; 0 for the normal start.
    int level = 0;
};

// "WxH" with both sides in 1..kMaxWindowSide.
bool parseSize(const char* text, int& width, int& height)
{
    // For "1136x640", the first strtol stops at 'x' and the second at the terminator. "12x" fails
    // because nothing follows the x, and "0x5" fails the range check.
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
        return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void printUsage()
{
    std::printf("usage: vantorel [--game | --demo] [--headless] [--frames N] [--screenshot FILE.png] "
                "[--script FILE] [--size WxH] [--resources DIR] [--data-dir DIR] [--level N] [--url URL]...\n"
                "  --game    the game (the default)\n"
                "  --demo    the engine demo scenes\n"
                "  --level N the game, straight into the battle of level N (1..65)\n"
                "  --script  plays a screen script headless; exits 1 with the line of a failing command\n"
                "  --url     an address handed to the game once it runs, as another program opens it\n");
}

// Returns false (after printing why) for arguments it does not understand.
bool parseOptions(int argc, char** argv, Options& options, bool& helpOnly)
{
    // Arguments apply left to right and later ones win: "--level 3 --demo" ends as the demo with
    // level 3 still stored.
    helpOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // An option that needs a value but comes last falls through to the unknown-argument
        // branch.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0) {
            helpOnly = true;
        } else if (std::strcmp(arg, "--game") == 0) {
            options.program = Program::Game;
        } else if (std::strcmp(arg, "--demo") == 0) {
            options.program = Program::Demo;
        } else if (std::strcmp(arg, "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            // Trailing characters such as "10abc" or a negative count are rejected.
            if (*end != '\0' || options.frames < 0) {
                std::fprintf(stderr, "vantorel: --frames needs a count of 0 or more\n");
                return false;
            }
        } else if (std::strcmp(arg, "--level") == 0 && hasValue) {
            char* end = nullptr;
            const long level = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || level < 1 || level > kLevelCount) {
                std::fprintf(stderr, "vantorel: --level needs a level number from 1 to %ld\n", kLevelCount);
                return false;
            }
            options.level = static_cast<int>(level);
            // A level always selects the game program.
            options.program = Program::Game;
        } else if (std::strcmp(arg, "--size") == 0 && hasValue) {
            if (!parseSize(argv[++i], options.width, options.height)) {
                std::fprintf(stderr, "vantorel: --size needs WIDTHxHEIGHT, e.g. 1136x640\n");
                return false;
            }
        } else if (std::strcmp(arg, "--screenshot") == 0 && hasValue) {
            options.screenshot = argv[++i];
        } else if (std::strcmp(arg, "--script") == 0 && hasValue) {
            options.script = argv[++i];
            // A script forces a headless run.
            options.headless = true;
        } else if (std::strcmp(arg, "--resources") == 0 && hasValue) {
            options.resources = argv[++i];
        } else if (std::strcmp(arg, "--url") == 0 && hasValue) {
            options.urls.push_back(argv[++i]);
        } else if (std::strcmp(arg, "--data-dir") == 0 && hasValue) {
            options.dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "vantorel: unknown or incomplete argument '%s'\n", arg);
            return false;
        }
    }
    return true;
}

// What the shell runs: the game or the engine demo.
class ShellProgram {
public:
    virtual ~ShellProgram() = default;
    // False when the program could not start; failure() says why.
    virtual bool run() = 0;
    virtual std::string failure() const { return std::string(); }
    // Before the director ends.
    virtual void finish() {}
    // Receives the window's life-cycle events; null: the engine's defaults.
    virtual KSLifecycleDelegate* lifecycle() { return nullptr; }
};

// Installs the view and runs the demo scene.
class DemoApplication : public KSApplication {
public:
    explicit DemoApplication(KSDirectorView* view) : m_view(view) {}

    bool applicationDidFinishLaunching() override
    {
        KSDirector* director = KSDirector::sharedDirector();
        director->setOpenGLView(m_view);
        director->setAnimationInterval(1.0 / 60);
        director->setProjection(kKSDirectorProjection2D);
        // Sky of the meadow theme.
        glClearColor(0.55f, 0.80f, 0.95f, 1.0f);
        // The scene gets an extra retain so finish can still reach it for the summary; finish
        // drops that retain.
        scene = DemoScene::create();
        scene->retain();
        const KSSize size = director->getWinSize();
        if (DemoTextureLayer* pictures = DemoTextureLayer::create(size.width, size.height))
            scene->addChild(pictures);
        tapLayer = DemoTapLayer::create();
        scene->addChild(tapLayer);
        if (UiDemoLayer* interfaceDemo = UiDemoLayer::create())
            scene->addChild(interfaceDemo);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationDidBecomeActive() override {}

    void finish()
    {
        // Finish runs at most once, because the scene pointer is cleared after the first call.
        if (!scene)
            return;
        scene->printSummary();
        KSLog("taps: %u", tapLayer->getTapCount());
        scene->release();
        scene = nullptr;
    }

    DemoScene* scene = nullptr;
    DemoTapLayer* tapLayer = nullptr;

private:
    KSDirectorView* m_view;
};

class DemoProgram : public ShellProgram {
public:
    explicit DemoProgram(KSDirectorView* view) : m_app(view) {}
    bool run() override
    {
        // The demo always reports a successful start.
        m_app.run();
        return true;
    }
    void finish() override { m_app.finish(); }

private:
    DemoApplication m_app;
};

class GameProgram : public ShellProgram {
public:
    // The shell gets a windowed flag (the opposite of headless) and the URLs. The start level is
    // set before run.
    GameProgram(KSDirectorView* view, const Options& options) : m_shell(view, !options.headless, options.urls)
    {
        m_shell.app().startLevel = options.level;
    }
    bool run() override { return m_shell.run(); }
    std::string failure() const override { return m_shell.failure(); }
    void finish() override { m_shell.finish(); }
    KSLifecycleDelegate* lifecycle() override { return &m_shell.controller(); }

private:
    GameShell m_shell;
};

std::unique_ptr<ShellProgram> makeProgram(const Options& options, KSDirectorView* view)
{
    if (options.program == Program::Game)
        return std::make_unique<GameProgram>(view, options);
    return std::make_unique<DemoProgram>(view);
}

// Closing the window ends the program: the demo's summary comes while the
// scene still runs.
class ShellLifecycle : public KSLifecycleDelegate {
public:
    explicit ShellLifecycle(ShellProgram& program) : m_program(program) {}
    void applicationWillResignActive() override { target().applicationWillResignActive(); }
    void applicationDidBecomeActive() override { target().applicationDidBecomeActive(); }
    void applicationDidEnterBackground() override { target().applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { target().applicationWillEnterForeground(); }
    void applicationWillTerminate() override
    {
        // On termination the program's own delegate goes first, then finish, then the base class's
        // default.
        if (KSLifecycleDelegate* own = m_program.lifecycle())
            own->applicationWillTerminate();
        m_program.finish();
        KSLifecycleDelegate::applicationWillTerminate();
    }

private:
    KSLifecycleDelegate& target()
    {
        KSLifecycleDelegate* own = m_program.lifecycle();
        // When the program has no delegate, events go to the engine's default delegate held by
        // this object.
        return own ? *own : m_engineDefaults;
    }

    ShellProgram& m_program;
    KSLifecycleDelegate m_engineDefaults;
};

bool saveScreenshot(const KSGLSurface* surface, const std::string& path)
{
    // An empty path means no screenshot was asked for, which counts as success.
    if (path.empty())
        return true;
    if (!surface) {
        KSLog("screenshot: no GL surface to read");
        return false;
    }
    if (!KSScreenshot::saveSurfaceToPNG(*surface, path))
        return false;
    KSLog("screenshot: %s", path.c_str());
    return true;
}

void reportFailedStart(const ShellProgram& program)
{
    std::fprintf(stderr, "vantorel: start-up failed: %s\n", program.failure().c_str());
}

// Frames are stepped by hand on a clock that advances one refresh at a
// time, so a headless run is fast and repeatable.
// One refresh of the 60 Hz clock.
void refreshOnce(KSManualClock& clock)
{
    // Each step moves the clock by one refresh, lets the director caller refresh, then runs queued
    // platform callbacks.
    clock.advance(1.0 / KSDirectorCaller::kRefreshRate);
    KSDirectorCaller::sharedDirectorCaller()->refresh();
    PlatformQueue::shared()->pump();
}

// Plays the script; false (after printing the failing line) when a command fails.
bool playScript(const Options& options, const std::vector<ScriptCommand>& commands, KSManualClock& clock,
                const KSGLSurface* surface)
{
    // The player steps frames through refreshOnce, and it is told downloads are pending while any
    // HTTP download is in flight.
    ScriptPlayer player([&clock] { refreshOnce(clock); }, surface);
    player.setDownloadsPending([] { return HttpDownload::inFlight() > 0; });
    // The script starts on the first scene drawn.
    player.frames(1);
    if (player.run(commands))
        return true;
    std::fprintf(stderr, "vantorel: %s: %s\n", options.script.c_str(), player.error().c_str());
    return false;
}

int runHeadless(const Options& options)
{
    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::string error;
        // A script that cannot be parsed exits with 2 before any GL surface is made.
        if (!ScreenScript::parseFile(options.script, commands, error)) {
            std::fprintf(stderr, "vantorel: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
    }
    std::unique_ptr<KSEGLHeadlessSurface> surface(KSEGLHeadlessSurface::create(options.width, options.height));
    KSDirectorView* view = nullptr;
    if (surface)
        view = new KSEGLView(surface.get());
    else {
        KSLog("no headless GL: drawing nothing");
        // Without headless EGL, a view with only a size stands in, and the screenshot reads no
        // surface.
        view = new KSHeadlessView(KSSize(static_cast<float>(options.width), static_cast<float>(options.height)));
    }
    KSManualClock clock;
    // The manual clock is installed before the program runs, so engine time comes only from
    // refreshOnce. It is removed at the end.
    KSTime::setClock(&clock);

    std::unique_ptr<ShellProgram> program = makeProgram(options, view);
    const bool started = program->run();
    KSDirector* director = KSDirector::sharedDirector();
    bool ok = started;
    if (!started) {
        reportFailedStart(*program);
    } else if (!options.script.empty()) {
        ok = playScript(options, commands, clock, surface.get());
    } else {
        // Without --frames a run draws 120 frames. The cap is frames * 15 + 15 refreshes, which is
        // 1815 for 120.
        const long frames = options.frames < 0 ? 120 : options.frames;
        // A paused director draws every 15th refresh; the cap keeps a stuck run finite.
        for (long refresh = 0;
             director->getTotalFrames() < static_cast<uint32_t>(frames) && refresh < frames * 15 + 15; ++refresh)
            refreshOnce(clock);
    }
    KSLog("director: %u frames stepped, %u drawn, last delta %.4f s", director->getTotalFrames(),
          director->getDrawnFrames(), director->getDeltaTime());
    // The screenshot is taken before finish and end, while the surface still holds the last frame.
    const bool saved = saveScreenshot(surface.get(), options.screenshot);
    program->finish();

    director->end();
    // One more main loop after end lets the director carry out the end request before the caller
    // is destroyed.
    director->mainLoop();
    if (KSDirectorCaller::exists())
        KSDirectorCaller::destroy();
    KSTime::setClock(nullptr);
    // The exit code is 0 only when the start, the script (if any) and the screenshot all
    // succeeded.
    return ok && saved ? 0 : 1;
}

// A desktop session names its display; without one a window library could
// fall back to taking over the console, which a player never wants.
bool hasDesktopDisplay()
{
    // Any one of these variables being set and non-empty counts as a desktop.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

int runWindowed(const Options& options)
{
    if (!hasDesktopDisplay()) {
        KSLog("no display: running headless");
        return runHeadless(options);
    }
    std::unique_ptr<KSSDLWindowSurface> surface(KSSDLWindowSurface::create("Vantorel", options.width, options.height));
    if (!surface) {
        KSLog("no display: running headless");
        return runHeadless(options);
    }
    // While the game asks for it, the window blocks the screen saver. The switch is cleared before
    // returning, since the window goes away with surface.
    IdleTimer::setSwitch([window = surface.get()](bool disabled) { window->setScreenSaverAllowed(!disabled); });
    std::unique_ptr<ShellProgram> program = makeProgram(options, new KSEGLView(surface.get()));
    if (!program->run()) {
        reportFailedStart(*program);
        // A failed start still finishes the program and ends the director the same way a headless
        // run does.
        program->finish();
        KSDirector::sharedDirector()->end();
        KSDirector::sharedDirector()->mainLoop();
        IdleTimer::setSwitch(nullptr);
        return 1;
    }

    ShellLifecycle lifecycle(*program);
    KSSDLEventPump pump(*surface, lifecycle);
    KSSDLMainLoop loop(pump);
    bool saved = true;
    bool ending = false;
    // Each loop iteration pumps platform callbacks. Once --frames frames are counted (at once for
    // 0), it saves the screenshot, finishes and ends the director, and the ending flag keeps this
    // from happening twice.
    loop.run([&] {
        PlatformQueue::shared()->pump();
        // The driver is gone once the director was purged.
        if (ending || !KSDirectorCaller::exists() || options.frames < 0)
            return;
        KSDirector* director = KSDirector::sharedDirector();
        if (director->getTotalFrames() < static_cast<uint32_t>(options.frames))
            return;
        saved = saveScreenshot(surface.get(), options.screenshot);
        program->finish();
        director->end();
        ending = true;
    });
    IdleTimer::setSwitch(nullptr);
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    bool helpOnly = false;
    // Bad arguments print usage and exit with 2. --help exits with 0 even after other arguments
    // were parsed.
    if (!parseOptions(argc, argv, options, helpOnly)) {
        printUsage();
        return 2;
    }
    if (helpOnly) {
        printUsage();
        return 0;
    }
    // Folders are set before any program or view is created.
    if (!options.resources.empty())
        KSAppFolders::setResourceFolder(options.resources);
    if (!options.dataDir.empty())
        KSAppFolders::setWritableFolder(options.dataDir);
    return options.headless ? runHeadless(options) : runWindowed(options);
}
