#pragma once

#include <string>
#include <vector>

namespace KestrelAudio {
namespace platform {

class KAAudioSessionDelegate;
class KAMusicPlayer;

// Session category texts.
extern const char* const AVAudioSessionCategoryAmbient;
extern const char* const AVAudioSessionCategorySoloAmbient;
extern const char* const AVAudioSessionCategoryPlayback;
extern const char* const AVAudioSessionCategoryPlayAndRecord;

// The process's audio session. The desktop has no session service: this
// keeps the category and activation, reports no other audio and a speaker
// route, and lets the application (or a test) raise interruptions and make
// activation fail.
class KAAudioSession {
public:
    static KAAudioSession* sharedInstance();

    bool setCategory(const std::string& category);
    const std::string& category() const { return m_category; }
    // Activation succeeds unless failures were requested.
    bool setActive(bool active);
    bool isActive() const { return m_active; }

    bool isOtherAudioPlaying() const { return m_otherAudioPlaying; }
    void setOtherAudioPlaying(bool playing) { m_otherAudioPlaying = playing; }
    // The current output route; empty when there is none.
    const std::string& currentRoute() const { return m_route; }
    void setCurrentRoute(const std::string& route) { m_route = route; }

    // Not retained.
    void setDelegate(KAAudioSessionDelegate* delegate) { m_delegate = delegate; }
    KAAudioSessionDelegate* delegate() const { return m_delegate; }

    // Players hear interruptions too (registered by the players themselves).
    void addPlayer(KAMusicPlayer* player);
    void removePlayer(KAMusicPlayer* player);

    // Interruption begins: playing players pause, then the delegate is told.
    void beginInterruption();
    // Interruption ends: the delegate first (it restores the sound device),
    // then the players that were interrupted.
    void endInterruption();

    // The next count activations fail (-1: every one).
    void failActivations(int count) { m_failuresLeft = count; }
    int activationAttempts() const { return m_activationAttempts; }

    // Back to the state at start-up.
    void reset();

private:
    KAAudioSession();

    std::string m_category;
    bool m_active = false;
    bool m_otherAudioPlaying = false;
    std::string m_route;
    KAAudioSessionDelegate* m_delegate = nullptr;
    std::vector<KAMusicPlayer*> m_players;
    int m_failuresLeft = 0;
    int m_activationAttempts = 0;
};

} // namespace platform
} // namespace KestrelAudio
