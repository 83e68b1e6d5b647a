#pragma once

#include "script/ScreenScript.h"

#include <functional>
#include <string>
#include <vector>

namespace kestrel {
class KSGLSurface;
}

// Plays a screen script against the running director: waits are counted in
// frames of 1/60 s, touches and the wheel go through the GL view at the
// screen points of their design points, the back key goes to the keypad
// dispatcher.
class ScriptPlayer {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kDragSteps = 8;

    // frame advances the clock by 1/60 s and draws one frame. Without a
    // surface, shots and pixel checks fail.
    ScriptPlayer(std::function<void()> frame, const kestrel::KSGLSurface* surface);

    // What wait-downloads waits for: true while a download is unanswered.
    // Without it, wait-downloads does nothing.
    void setDownloadsPending(std::function<bool()> pending) { m_downloadsPending = std::move(pending); }

    // Relative shot paths start here (default: the working folder).
    void setShotFolder(const std::string& folder) { m_shotFolder = folder; }

    // Runs every command; false at the first failing one, with
    // "line N: reason" in error().
    bool run(const std::vector<ScriptCommand>& commands);
    // Parses and runs.
    bool runText(const std::string& text);
    const std::string& error() const { return m_error; }

    // Single steps, also used by screen tests. Of a run of frames only the
    // last is drawn.
    void frames(int count);
    void tap(float x, float y);
    void drag(float x1, float y1, float x2, float y2);
    // Notches of the wheel (positive away from the player) with the pointer at a design point.
    void wheel(float x, float y, float lines);
    void keyBack();
    // The parts of a touch, one frame each.
    void press(float x, float y);
    void moveTo(float x, float y);
    void release(float x, float y);
    std::string sceneName() const;

private:
    std::string runOne(const ScriptCommand& command);
    std::string waitDownloads();
    std::string shot(const std::string& file);
    std::string expectPixel(const ScriptCommand& command);
    void touch(int phase, float x, float y);

    std::function<void()> m_frame;
    std::function<bool()> m_downloadsPending;
    const kestrel::KSGLSurface* m_surface;
    std::string m_shotFolder;
    std::string m_error;
};
