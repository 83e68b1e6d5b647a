/*
 * Wraps one music player as a channel that remembers volume, loop count, mute and enabled state
 * across loads, and passes the player's events on to an optional delegate. load creates or rewinds
 * the player and pushes the remembered settings into it. play, pause, stop, rewind and resume
 * forward to the player while keeping the paused flags. m_state moves from 0 to 1 on the first
 * load and is not reset. The channel is the player's unretained delegate, so that link is cleared
 * before each release.
 */
#include "platform/KALongAudioSource.h"

#include "base/KSMacros.h"
#include "platform/KAAudioManager.h"
#include "platform/KALongAudioSourceDelegate.h"
#include "platform/KAMusicPlayer.h"
#include "platform/KAUtilities.h"

namespace KestrelAudio {
namespace platform {

KALongAudioSource* KALongAudioSource::create()
{
    KALongAudioSource* source = new KALongAudioSource();
    if (source->init()) {
        source->autorelease();
        return source;
    }
    delete source;
    return nullptr;
}

KALongAudioSource::~KALongAudioSource()
{
    // The player keeps this channel as an unretained delegate, so the link is cut before releasing
    // in case the player is still held elsewhere.
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->setDelegate(nullptr);
    }
    KS_SAFE_RELEASE(m_audioSourcePlayer);
}

bool KALongAudioSource::init()
{
    m_volume = 1.0f;
    m_mute = false;
    m_enabled = true;
    m_state = 0;
    return true;
}

void KALongAudioSource::load(const std::string& path)
{
    // Loading the current path again keeps the player and its decoded buffer. It only pauses and
    // seeks to 0, without restarting play.
    if (m_state == 1 && path == m_audioSourceFilePath) {
        if (m_audioSourcePlayer) {
            m_audioSourcePlayer->pause();
            m_audioSourcePlayer->setCurrentTime(0.0);
        }
    } else {
        // A different path replaces the player. The old one is stopped and unhooked before
        // release, so it reports nothing more to this channel.
        if (m_state == 1 && m_audioSourcePlayer) {
            m_audioSourcePlayer->stop();
            m_audioSourcePlayer->setDelegate(nullptr);
            KS_SAFE_RELEASE_NULL(m_audioSourcePlayer);
        }
        // The path is recorded before creation, so it stays recorded even when the file fails to
        // load and the player stays null.
        m_audioSourceFilePath = path;
        const std::string fullPath = KAUtilities::fullPathFromRelativePath(path);
        m_audioSourcePlayer = KAMusicPlayer::createWithContentsOfFile(fullPath);
        if (m_audioSourcePlayer) {
            // The created player is autoreleased, so this retain is what keeps it. The destructor
            // or the next replacement releases it.
            m_audioSourcePlayer->retain();
            m_audioSourcePlayer->prepareToPlay();
            m_audioSourcePlayer->setDelegate(this);
            if (m_delegate) {
                m_delegate->kaAudioSourceFileDidChange(this);
            }
        }
    }
    // Runs for both branches, so a reloaded or new player gets the remembered volume and loop
    // count.
    if (m_audioSourcePlayer) {
        // A muted channel keeps its player silent until unmuted.
        m_audioSourcePlayer->setVolume(m_mute ? 0.0f : m_volume);
        m_audioSourcePlayer->setNumberOfLoops(m_numberOfLoops);
    }
    m_state = 1;
}

void KALongAudioSource::play()
{
    // A disabled channel ignores play entirely, leaving its flags as they were.
    if (!m_enabled) {
        return;
    }
    // Unlike resume, play also clears the system-paused flag.
    m_systemPaused = false;
    m_paused = false;
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->play();
    }
}

// The player keeps its position on stop, so a later play continues from there unless rewound.
void KALongAudioSource::stop()
{
    m_paused = false;
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->stop();
    }
}

void KALongAudioSource::pause()
{
    m_paused = true;
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->pause();
    }
}

// Seeks to 0 without changing the player's state: a playing player goes on from the start.
void KALongAudioSource::rewind()
{
    m_paused = false;
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->setCurrentTime(0.0);
    }
}

void KALongAudioSource::resume()
{
    m_paused = false;
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->play();
    }
}

bool KALongAudioSource::isPlaying() const
{
    // True only after a load, with a player whose OpenAL source is actually playing.
    return m_state != 0 && m_audioSourcePlayer && m_audioSourcePlayer->isPlaying();
}

void KALongAudioSource::setVolume(float volume)
{
    m_volume = volume;
    // Before the first load, or while muted, only the remembered value changes. load or unmuting
    // applies it later.
    if (m_state == 1 && !m_mute && m_audioSourcePlayer) {
        m_audioSourcePlayer->setVolume(volume);
    }
}

void KALongAudioSource::setNumberOfLoops(int loops)
{
    // Stored even without a player, so the next load applies it.
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->setNumberOfLoops(loops);
    }
    m_numberOfLoops = loops;
}

void KALongAudioSource::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    if (m_audioSourcePlayer) {
        // Muting zeroes the player's gain but keeps m_volume, so unmuting restores, say, 0.6.
        m_audioSourcePlayer->setVolume(muteValue ? 0.0f : m_volume);
    }
    m_mute = muteValue;
}

void KALongAudioSource::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    // Disabling pauses and then rewinds, so paused() ends false because rewind clears it. Enabling
    // again does not resume: play must be called.
    if (!m_enabled) {
        pause();
        rewind();
    }
}

void KALongAudioSource::poll()
{
    if (m_audioSourcePlayer) {
        // The player's poll is what raises audioPlayerDidFinishPlaying below.
        m_audioSourcePlayer->poll();
    }
}

void KALongAudioSource::audioPlayerDidFinishPlaying(KAMusicPlayer*, bool)
{
    // Runs inside poll, so the delegate hears of the end of play on the polling thread.
    if (m_delegate) {
        m_delegate->kaAudioSourceDidFinishPlaying(this);
    }
}

// Nothing to do here: the player has already paused itself before telling its delegate.
void KALongAudioSource::audioPlayerBeginInterruption(KAMusicPlayer*)
{
}

void KALongAudioSource::audioPlayerEndInterruption(KAMusicPlayer*)
{
    // Background music stays paused after an interruption when the manager is initialised and will
    // not play background music. Every other case resumes the player.
    if (m_backgroundMusic && KAAudioManager::sharedManagerState() == kKAAudioManagerStateInitialised &&
        !KAAudioManager::sharedManager()->willPlayBackgroundMusic()) {
        return;
    }
    if (m_audioSourcePlayer) {
        m_audioSourcePlayer->play();
    }
}

} // namespace platform
} // namespace KestrelAudio
