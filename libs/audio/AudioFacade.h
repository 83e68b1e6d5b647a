#pragma once

#include "KASourceIds.h"
#include "TypeInfo.h"

#include <cstdint>

namespace KestrelAudio {

// All sound of the game: one background-music track at a time and short
// effects played over each other. File names are relative to the resource
// folder or absolute.
class AudioFacade : public TypeInfo {
public:
    // Made on first use and kept for the life of the process.
    static AudioFacade* sharedEngine();
    // Ends the platform's facade and audio manager: the sound device closes
    // and its threads are joined. A later play opens them anew. Needs the
    // director still running.
    static void end();

    int32_t getClassTypeInfo() override;

    void playBackgroundMusic(const char* filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    // Clamped to 0..1; NaN plays at full volume.
    void setBackgroundMusicVolume(float volume);

    // The voice's source name, kKASourceRefused or kKASourceNone.
    uint32_t playEffect(const char* filePath, bool loop);

    // Effect plays are never capped here, so recycling has nothing to do.
    bool isEffectCountCapped();
    void recycleEffects();
};

} // namespace KestrelAudio
