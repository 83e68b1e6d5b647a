/*
 * Holds the process's audio session state in one instance built on first use, and forwards
 * interruptions to registered music players and a single delegate. Activation can be made to fail
 * a set number of times, and every activation attempt is counted.
 */
#include "platform/KAAudioSession.h"

#include "platform/KAAudioSessionDelegate.h"
#include "platform/KAMusicPlayer.h"

#include <algorithm>

namespace KestrelAudio {
namespace platform {

const char* const AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

namespace {
const char* const kSpeakerRoute = "Speaker";
}

KAAudioSession* KAAudioSession::sharedInstance()
{
    static KAAudioSession session;
    return &session;
}

KAAudioSession::KAAudioSession()
{
    reset();
}

void KAAudioSession::reset()
{
    m_category = AVAudioSessionCategorySoloAmbient;
    m_active = false;
    m_otherAudioPlaying = false;
    m_route = kSpeakerRoute;
    m_delegate = nullptr;
    // The player list is left as it is; only the values and the delegate return to their start.
    m_failuresLeft = 0;
    m_activationAttempts = 0;
}

bool KAAudioSession::setCategory(const std::string& category)
{
    if (category.empty()) {
        return false;
    }
    m_category = category;
    return true;
}

bool KAAudioSession::setActive(bool active)
{
    if (active) {
        ++m_activationAttempts;
        // Only activations are counted and can fail; deactivation always succeeds. A positive
        // count falls by one per failure and a negative one never changes, so failActivations(2)
        // fails attempts 1 and 2 and lets attempt 3 succeed.
        if (m_failuresLeft != 0) {
            if (m_failuresLeft > 0) {
                --m_failuresLeft;
            }
            return false;
        }
    }
    m_active = active;
    return true;
}

void KAAudioSession::addPlayer(KAMusicPlayer* player)
{
    m_players.push_back(player);
}

void KAAudioSession::removePlayer(KAMusicPlayer* player)
{
    m_players.erase(std::remove(m_players.begin(), m_players.end(), player), m_players.end());
}

void KAAudioSession::beginInterruption()
{
    // Iterating a copy keeps the loop valid if a player adds or removes itself during its
    // callback.
    const std::vector<KAMusicPlayer*> players = m_players;
    for (KAMusicPlayer* player : players) {
        player->beginInterruption();
    }
    if (m_delegate) {
        m_delegate->beginInterruption();
    }
}

void KAAudioSession::endInterruption()
{
    // The reverse of beginInterruption's order: the delegate restores the device before the
    // players resume.
    if (m_delegate) {
        m_delegate->endInterruption();
    }
    const std::vector<KAMusicPlayer*> players = m_players;
    for (KAMusicPlayer* player : players) {
        player->endInterruption();
    }
}

} // namespace platform
} // namespace KestrelAudio
