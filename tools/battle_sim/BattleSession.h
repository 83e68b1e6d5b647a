#pragma once

#include "core/KSManualClock.h"
#include "data/SilentSoundOutput.h"
#include "platform/RandomSource.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace kestrel {
class KSEGLHeadlessSurface;
}
class DataModel;

// One level played headless: a fresh save in a temporary folder, the
// generated resources, a fake clock stepped 1/60 s a frame, seeded
// randomness and no sound. One session per process.
class BattleSession {
public:
    static constexpr int kFramesPerSecond = 60;
    // Losses in a row after which the game lowers the level's monsters.
    static constexpr int kMercyFails = 3;

    struct Options {
        std::string resources;
        unsigned seed = 1;
        // The battle's time scale (the speed button's 2).
        float speed = 1.0f;
        // Draw every frame (through a headless GL context) rather than only
        // updating the battle; implies images.
        bool draw = false;
        // Load the art's pixels into a headless GL context so that frames
        // can be drawn (timedFrame). Without, no GL driver is touched and
        // textures keep only their sizes: the battle plays the same.
        bool images = false;
        // Props of each kind in the battle's fresh save.
        int props = 0;
        // The level is the save's furthest and was lost three times in a row.
        bool mercy = false;
    };

    explicit BattleSession(const Options& options);
    ~BattleSession();
    BattleSession(const BattleSession&) = delete;
    BattleSession& operator=(const BattleSession&) = delete;

    // Builds the battle scene of the level and starts its first wave; false
    // with a reason when the level is outside the table or its map cannot
    // be played.
    bool open(int level, std::string& error);
    // One frame of 1/60 s.
    void frame();
    // A frame with the main thread's CPU time of its update and of its
    // drawing (drawing waits for the GL to finish).
    struct FrameTimes {
        double updateMs = 0.0;
        double drawMs = 0.0;
    };
    FrameTimes timedFrame();
    // Leaves the battle and opens the level again, its art now cached;
    // the milliseconds the new battle scene took to build.
    double reopenWarm(int level);
    bool drawing() const { return m_surface != nullptr; }
    bool over() const;
    bool won() const;

    long frames() const { return m_frames; }
    // Battle seconds since the first wave, at the session's speed.
    double battleSeconds() const;
    DataModel* model() const { return m_model; }
    const Options& options() const { return m_options; }

private:
    class Seeded : public RandomSource {
    public:
        explicit Seeded(unsigned seed) : m_engine(seed) {}
        uint32_t next32() override { return static_cast<uint32_t>(m_engine()); }

    private:
        std::mt19937 m_engine;
    };

    void startFirstWave();

    Options m_options;
    std::string m_dataFolder;
    kestrel::KSManualClock m_clock;
    SilentSoundOutput m_silence;
    Seeded m_random;
    std::unique_ptr<kestrel::KSEGLHeadlessSurface> m_surface;
    DataModel* m_model = nullptr;
    long m_frames = 0;
    // The next frame draws, so that the director switches scenes.
    bool m_sceneChange = false;
};
