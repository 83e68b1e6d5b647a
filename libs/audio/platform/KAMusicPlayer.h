#pragma once

#include "base/KSObject.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace KestrelAudio {
namespace platform {

class KAMusicPlayerDelegate;

// Plays one decoded file on its own OpenAL source, outside the effect
// voices: loops (-1 forever, n extra plays), position, volume, and a poll
// that reports the end of play.
class KAMusicPlayer : public kestrel::KSObject {
public:
    // Null when the file cannot be decoded or no OpenAL context is current.
    static KAMusicPlayer* createWithContentsOfFile(const std::string& path);
    ~KAMusicPlayer() override;
    virtual bool initWithContentsOfFile(const std::string& path);

    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    // Stops and keeps the position for the next play.
    void stop();
    bool isPlaying() const;

    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const { return m_duration; }
    float volume() const { return m_volume; }
    void setVolume(float volume);
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);

    // Not retained.
    void setDelegate(KAMusicPlayerDelegate* delegate) { m_delegate = delegate; }
    KAMusicPlayerDelegate* delegate() const { return m_delegate; }

    // Called once a frame: raises the delegate's end of play.
    void poll();

    // Delivered by the audio session: a playing player pauses, and is handed
    // back to its delegate when the interruption ends.
    void beginInterruption();
    void endInterruption();

protected:
    KAMusicPlayer() = default;

private:
    ALint sourceState() const;
    // Rebuilds the queue for the loop count; leaves the source initial.
    void configureQueue();

    ALCcontext* m_context = nullptr;
    ALuint m_source = 0;
    ALuint m_buffer = 0;
    double m_duration = 0.0;
    float m_volume = 1.0f;
    int m_numberOfLoops = 0;
    double m_resumeOffset = 0.0;
    // Started and not yet stopped or finished: a stopped source then means
    // the end of play.
    bool m_active = false;
    bool m_interrupted = false;
    KAMusicPlayerDelegate* m_delegate = nullptr;
};

} // namespace platform
} // namespace KestrelAudio
