/*
 * Drives the game from parsed commands by calling the frame callback one frame at a time and
 * feeding it input between frames. run executes commands in order through runOne, which returns an
 * empty string on success or a reason that becomes 'line N: reason' in m_error. Input steps
 * convert design points with ScreenPoint and send them to the GL view or the keypad, each followed
 * by at least one frame so the game sees it. Checks read the surface after the last drawn frame.
 */
#include "script/ScriptPlayer.h"

#include "script/PixelProbe.h"
#include "script/ScreenPoint.h"
#include "screens/NamedScreen.h"

#include "core/KSDirector.h"
#include "core/KSKeypadDispatcher.h"
#include "platform/KSEGLViewProtocol.h"
#include "platform/KSGLSurface.h"
#include "platform/KSScreenshot.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

using namespace kestrel;

namespace {

// touch treats any phase other than kBegan and kMoved as the end of the touch.
enum Phase { kBegan, kMoved, kEnded };
// Every script touch uses this one id, so a press, its moves and its release form a single touch.
constexpr int64_t kScriptTouchId = 7001;

} // namespace

ScriptPlayer::ScriptPlayer(std::function<void()> frame, const KSGLSurface* surface)
    : m_frame(std::move(frame)), m_surface(surface)
{
}

bool ScriptPlayer::runText(const std::string& text)
{
    std::vector<ScriptCommand> commands;
    // Parse errors already carry their line number and go straight into m_error.
    if (!ScreenScript::parse(text, commands, m_error))
        return false;
    return run(commands);
}

bool ScriptPlayer::run(const std::vector<ScriptCommand>& commands)
{
    m_error.clear();
    for (const ScriptCommand& command : commands) {
        const std::string why = runOne(command);
        if (!why.empty()) {
            // Later commands are not run once one fails; those before it have already acted on the
            // game.
            m_error = "line " + std::to_string(command.line) + ": " + why;
            return false;
        }
    }
    return true;
}

std::string ScriptPlayer::runOne(const ScriptCommand& command)
{
    switch (command.kind) {
    case ScriptCommand::Wait:
        // Seconds become whole frames, rounded: 0.5 s is 30 frames, while 0.005 s rounds to 0 and
        // advances nothing.
        frames(static_cast<int>(std::lround(command.seconds * kFramesPerSecond)));
        return "";
    case ScriptCommand::WaitDownloads:
        return waitDownloads();
    case ScriptCommand::Tap:
        tap(command.x1, command.y1);
        return "";
    case ScriptCommand::Drag:
        drag(command.x1, command.y1, command.x2, command.y2);
        return "";
    case ScriptCommand::Wheel:
        wheel(command.x1, command.y1, command.lines);
        return "";
    case ScriptCommand::KeyBack:
        keyBack();
        return "";
    case ScriptCommand::Shot:
        return shot(command.text);
    case ScriptCommand::ExpectScene: {
        const std::string name = sceneName();
        if (name != command.text)
            return "expected scene '" + command.text + "', running '" + name + "'";
        return "";
    }
    case ScriptCommand::ExpectPixel:
        return expectPixel(command);
    }
    return "unknown command";
}

void ScriptPlayer::frames(int count)
{
    // Only the last frame of a run is drawn: shots and pixel checks read the
    // frame before them, and drawing the others would only cost time.
    KSDirector* director = KSDirector::sharedDirector();
    for (int i = 0; i < count; ++i) {
        // With count 3 the first two frames skip drawing and the third draws; a count of 0 or less
        // runs no frame but still clears the flag.
        director->setDrawingSkipped(i + 1 < count);
        m_frame();
    }
    director->setDrawingSkipped(false);
}

std::string ScriptPlayer::waitDownloads()
{
    // Answers arrive in real time while the game's clock is stepped by hand:
    // frames go on, a few milliseconds apart, until none is outstanding. The
    // limit only ends a run whose server never answers.
    constexpr auto kPause = std::chrono::milliseconds(5);
    constexpr auto kLimit = std::chrono::seconds(60);
    const auto start = std::chrono::steady_clock::now();
    // Checked before each frame: with no callback, or nothing pending, it returns at once without
    // advancing the game; these frames are never drawn.
    while (m_downloadsPending && m_downloadsPending()) {
        if (std::chrono::steady_clock::now() - start > kLimit)
            return "downloads still unanswered after 60 s";
        KSDirector::sharedDirector()->setDrawingSkipped(true);
        m_frame();
        KSDirector::sharedDirector()->setDrawingSkipped(false);
        std::this_thread::sleep_for(kPause);
    }
    return "";
}

void ScriptPlayer::touch(int phase, float x, float y)
{
    auto* view = dynamic_cast<KSEGLViewProtocol*>(KSDirector::sharedDirector()->getOpenGLView());
    // Without a GL view the touch is dropped silently, while the caller still advances its frame.
    if (!view)
        return;
    const KSPoint at = ScreenPoint::designToView(x, y);
    const int64_t id = kScriptTouchId;
    if (phase == kBegan)
        view->handleTouchesBegin(1, &id, &at.x, &at.y);
    else if (phase == kMoved)
        view->handleTouchesMove(1, &id, &at.x, &at.y);
    else
        view->handleTouchesEnd(1, &id, &at.x, &at.y);
}

void ScriptPlayer::press(float x, float y)
{
    touch(kBegan, x, y);
    frames(1);
}

void ScriptPlayer::moveTo(float x, float y)
{
    touch(kMoved, x, y);
    frames(1);
}

void ScriptPlayer::release(float x, float y)
{
    touch(kEnded, x, y);
    frames(1);
}

void ScriptPlayer::tap(float x, float y)
{
    // A tap takes two frames: the press, then the release at the same point.
    press(x, y);
    release(x, y);
}

void ScriptPlayer::drag(float x1, float y1, float x2, float y2)
{
    press(x1, y1);
    // Eight evenly spaced moves end on the target, so a drag takes ten frames; step 4 gives t =
    // 0.5, the midpoint.
    for (int step = 1; step <= kDragSteps; ++step) {
        const float t = static_cast<float>(step) / kDragSteps;
        moveTo(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    release(x2, y2);
}

void ScriptPlayer::wheel(float x, float y, float lines)
{
    if (auto* view = dynamic_cast<KSEGLViewProtocol*>(KSDirector::sharedDirector()->getOpenGLView())) {
        const KSPoint at = ScreenPoint::designToView(x, y);
        view->handleWheel(at.x, at.y, lines);
    }
    // The frame is advanced even when there is no GL view to take the wheel.
    frames(1);
}

void ScriptPlayer::keyBack()
{
    if (KSKeypadDispatcher* keypad = KSDirector::sharedDirector()->getKeypadDispatcher())
        keypad->dispatchKeypadMSG(kTypeBackClicked);
    frames(1);
}

std::string ScriptPlayer::sceneName() const
{
    return NamedScreen::of(KSDirector::sharedDirector()->getRunningScene());
}

std::string ScriptPlayer::shot(const std::string& file)
{
    if (!m_surface)
        return "no GL surface to take a shot of";
    // An absolute path or an unset folder uses the name as given; with folder 'out', 'a.png' is
    // written to 'out/a.png'.
    const std::string path = file[0] == '/' || m_shotFolder.empty() ? file : m_shotFolder + "/" + file;
    if (!KSScreenshot::saveSurfaceToPNG(*m_surface, path))
        return "cannot write " + path;
    return "";
}

std::string ScriptPlayer::expectPixel(const ScriptCommand& command)
{
    if (!m_surface)
        return "no GL surface to probe";
    const PixelProbe probe = PixelProbe::fromSurface(*m_surface);
    if (!probe.valid())
        return "cannot read the frame";
    const PixelProbe::Rgb seen = probe.atDesign(command.x1, command.y1);
    const PixelProbe::Rgb wanted = PixelProbe::fromHex(command.color);
    // In the message the design point is truncated to whole numbers.
    if (!PixelProbe::near(seen, wanted, command.tolerance))
        return "pixel at (" + std::to_string(static_cast<int>(command.x1)) + ", " +
               std::to_string(static_cast<int>(command.y1)) + ") is " + PixelProbe::hex(seen) + ", expected " +
               PixelProbe::hex(wanted);
    return "";
}
