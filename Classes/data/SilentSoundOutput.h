#pragma once

#include "data/SoundOutput.h"

// Plays nothing: headless tools, and the game after its sound device closed.
class SilentSoundOutput : public SoundOutput {
public:
    uint32_t playEffect(const char*) override { return 0; }
    bool isEffectCountCapped() override { return false; }
    void recycleEffects() override {}
    void playMusic(const char*, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() override { return false; }
};
