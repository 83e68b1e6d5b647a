#pragma once

#include "base/KSObject.h"
#include "platform/KAAudioInterruptProtocol.h"
#include "platform/KAAudioSessionDelegate.h"
#include "platform/KALongAudioSourceDelegate.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace KestrelAudio {
namespace platform {

class KALongAudioSource;
class KASoundEngine;

// Audio manager modes: which session category is asked for and whether
// background music may play.
enum KAAudioManagerMode : int {
    kKAAudioManagerFxOnly = 0,
    kKAAudioManagerFxPlusMusic = 1,
    kKAAudioManagerFxPlusMusicIfNoOtherAudio = 2,
    kKAAudioManagerMediaPlayback = 3,
    kKAAudioManagerPlayAndRecord = 4,
};

// Life of the shared manager.
enum KAAudioManagerState : int {
    kKAAudioManagerStateUninitialised = 0,
    kKAAudioManagerStateInitialising = 1,
    kKAAudioManagerStateInitialised = 2,
};

// What the manager does when the application resigns active.
enum KAAudioManagerResignBehavior : int {
    kKAAMRBDoNothing = 0,
    kKAAMRBStopPlay = 1,
    kKAAMRBStop = 2,
};

// Application notifications the manager can observe.
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillTerminateNotification;

// Owns the effect engine and two long-audio channels (channel 0 carries the
// background music), picks the session category from a mode, passes mute and
// enable down, and repairs audio after a session interruption.
class KAAudioManager : public kestrel::KSObject,
                       public KALongAudioSourceDelegate,
                       public KAAudioInterruptProtocol,
                       public KAAudioSessionDelegate {
public:
    using Sleeper = std::function<void(double seconds)>;

    static KAAudioManager* sharedManager();
    static int sharedManagerState();
    // The mode of a manager not made yet.
    static void configure(int mode);
    // Makes the shared manager on a worker thread.
    static void initAsynchronously(int mode);
    // Drops the shared manager (state and configuration stay).
    static void end();

    ~KAAudioManager() override;
    virtual bool init(int mode);

    void setMode(int mode);
    bool isOtherAudioPlaying();
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionSetActive(bool active);

    KASoundEngine* soundEngine() const { return m_soundEngine; }
    KALongAudioSource* backgroundMusic() const { return m_backgroundMusic; }
    bool willPlayBackgroundMusic() const { return m_willPlayBackgroundMusic; }
    const std::string& audioSessionCategory() const { return m_audioSessionCategory; }

    KALongAudioSource* audioSourceForChannel(int index) const;
    KALongAudioSource* audioSourceLoad(const std::string& path, int channel);
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;
    bool isDeviceMuted() const;

    // listener identifies the registration; the callback runs when the
    // music channel finishes.
    void setBackgroundMusicCompletionListener(const void* listener, std::function<void()> selector);
    void setResignBehavior(int resignBehavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // Session interruptions.
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();

    // The wait between activation retries after an interruption (tests
    // install a fake).
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }

    // Called once a frame: lets the channels report the end of play.
    void update();

    void kaAudioSourceDidFinishPlaying(KALongAudioSource* source) override;

protected:
    KAAudioManager() = default;

private:
    static constexpr int kChannelCount = 2;

    KASoundEngine* m_soundEngine = nullptr;
    KALongAudioSource* m_backgroundMusic = nullptr;
    KALongAudioSource* m_audioSourceChannels[kChannelCount] = {nullptr, nullptr};
    std::string m_audioSessionCategory;
    int m_mode = kKAAudioManagerFxPlusMusicIfNoOtherAudio;
    std::function<void()> m_backgroundMusicCompletionSelector;
    const void* m_backgroundMusicCompletionListener = nullptr;
    bool m_willPlayBackgroundMusic = false;
    bool m_mute = false;
    bool m_resigned = false;
    bool m_interrupted = false;
    bool m_enabled = true;
    bool m_isObservingAppEvents = false;
    int m_resignBehavior = kKAAMRBDoNothing;
    Sleeper m_sleeper;
};

} // namespace platform
} // namespace KestrelAudio
