/*
 * Each player decodes a whole file once into one OpenAL buffer and plays it on its own source in
 * the context current at creation. Finite loop counts become a queue repeating that buffer; -1
 * becomes a looping source. configureQueue rebuilds this whenever play starts from a non-paused
 * state, or the loop count changes while started. m_resumeOffset holds the position while the
 * source is neither playing nor paused, and m_active lets poll turn a stopped source into a single
 * end-of-play report.
 */
#include "platform/KAMusicPlayer.h"

#include "platform/KAAudioFileReader.h"
#include "platform/KAAudioSession.h"
#include "platform/KAMusicPlayerDelegate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KestrelAudio {
namespace platform {

namespace {

// Finite loop counts are queued copies of the buffer; keep the queue sane.
constexpr int kMaxQueuedLoops = 1024;

} // namespace

KAMusicPlayer* KAMusicPlayer::createWithContentsOfFile(const std::string& path)
{
    KAMusicPlayer* player = new KAMusicPlayer();
    if (player->initWithContentsOfFile(path)) {
        player->autorelease();
        return player;
    }
    delete player;
    return nullptr;
}

bool KAMusicPlayer::initWithContentsOfFile(const std::string& path)
{
    m_context = alcGetCurrentContext();
    if (!m_context) {
        return false;
    }
    int32_t size = 0;
    int32_t format = 0;
    int32_t rate = 0;
    std::unique_ptr<uint8_t[]> samples = KALoadAudioFileData(path, size, format, rate);
    // Empty data or a non-positive rate fails init. The rate check also keeps the duration
    // division below from dividing by zero.
    if (!samples || size <= 0 || rate <= 0) {
        return false;
    }
    // Clears any earlier error so the check below sees only this call's.
    alGetError();
    alGenBuffers(1, &m_buffer);
    if (alGetError() != AL_NO_ERROR) {
        // Reset so the destructor does not delete a name that was never made.
        m_buffer = 0;
        return false;
    }
    // On failure the buffer name stays set, so the destructor still deletes it.
    alBufferData(m_buffer, format, samples.get(), size, rate);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
        return false;
    }
    // Music plays as it was mixed, not placed in space.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alGetError();
    // Bytes per frame: 4 for 16-bit stereo, 1 for 8-bit mono, 2 otherwise. For example, 441000
    // bytes of 16-bit stereo at 44100 Hz give 110250 frames, a 2.5 s duration.
    const int bytesPerFrame = (format == kKAFormatStereo16 ? 4 : format == kKAFormatMono8 ? 1 : 2);
    m_duration = static_cast<double>(size / bytesPerFrame) / rate;
    // Registered only once every step has succeeded.
    KAAudioSession::sharedInstance()->addPlayer(this);
    return true;
}

KAMusicPlayer::~KAMusicPlayer()
{
    KAAudioSession::sharedInstance()->removePlayer(this);
    // Names belong to the context they were made in; with another context
    // current they cannot be reached any more.
    if (m_context && alcGetCurrentContext() == m_context) {
        if (m_source) {
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
        }
        if (m_buffer) {
            alDeleteBuffers(1, &m_buffer);
        }
        alGetError();
    }
}

ALint KAMusicPlayer::sourceState() const
{
    // Any error reading the state answers AL_INITIAL, which callers treat as not started.
    ALint state = AL_INITIAL;
    alGetError();
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return alGetError() == AL_NO_ERROR ? state : AL_INITIAL;
}

void KAMusicPlayer::configureQueue()
{
    alSourceStop(m_source);
    // Detaching clears both a static buffer and any queued copies; the stop above comes first so
    // the source will accept it.
    alSourcei(m_source, AL_BUFFER, 0);
    if (m_numberOfLoops < 0) {
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
        alSourcei(m_source, AL_LOOPING, AL_TRUE);
    } else {
        alSourcei(m_source, AL_LOOPING, AL_FALSE);
        // n extra loops queue n + 1 plays, capped: 2 loops queue the buffer 3 times, and 5000
        // queue it 1025 times.
        const int plays = std::min(m_numberOfLoops, kMaxQueuedLoops) + 1;
        std::vector<ALuint> queue(static_cast<size_t>(plays), m_buffer);
        alSourceQueueBuffers(m_source, plays, queue.data());
    }
    // Rewinding leaves the source initial at the first queued buffer, ready for an offset and
    // play.
    alSourceRewind(m_source);
    alGetError();
}

bool KAMusicPlayer::play()
{
    const ALint state = sourceState();
    if (state == AL_PLAYING) {
        return true;
    }
    // A paused source resumes where it is. From initial or stopped, the queue is rebuilt and the
    // saved offset applied.
    if (state != AL_PAUSED) {
        configureQueue();
        alSourcef(m_source, AL_SEC_OFFSET, static_cast<float>(m_resumeOffset));
    }
    alSourcef(m_source, AL_GAIN, m_volume);
    alGetError();
    alSourcePlay(m_source);
    const bool started = alGetError() == AL_NO_ERROR;
    // A failed play leaves an earlier active state standing.
    m_active = m_active || started;
    return started;
}

void KAMusicPlayer::pause()
{
    alSourcePause(m_source);
    alGetError();
}

void KAMusicPlayer::stop()
{
    // Saved before stopping, because a stopped source answers currentTime from m_resumeOffset. The
    // next play resumes there.
    m_resumeOffset = currentTime();
    // Cleared so poll does not report this stop as the end of play.
    m_active = false;
    alSourceStop(m_source);
    alGetError();
}

bool KAMusicPlayer::isPlaying() const
{
    return sourceState() == AL_PLAYING;
}

double KAMusicPlayer::currentTime() const
{
    const ALint state = sourceState();
    if (state != AL_PLAYING && state != AL_PAUSED) {
        return m_resumeOffset;
    }
    // With three queued plays of a 2 s file, 5 s into the queue reads as fmod(5, 2) = 1 s.
    float offset = 0.0f;
    alGetSourcef(m_source, AL_SEC_OFFSET, &offset);
    alGetError();
    // A queue of repeats counts across all of them; answer the place in one.
    return m_duration > 0.0 ? std::fmod(static_cast<double>(offset), m_duration) : 0.0;
}

void KAMusicPlayer::setCurrentTime(double seconds)
{
    // Negative and NaN values become 0, and the result is then capped at the duration.
    if (!(seconds >= 0.0)) {
        seconds = 0.0;
    }
    seconds = std::min(seconds, m_duration);
    // Kept for the next play from initial or stopped. A started source is also moved now.
    m_resumeOffset = seconds;
    const ALint state = sourceState();
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcef(m_source, AL_SEC_OFFSET, static_cast<float>(seconds));
        alGetError();
    }
}

void KAMusicPlayer::setVolume(float volume)
{
    m_volume = volume;
    alSourcef(m_source, AL_GAIN, volume);
    alGetError();
}

void KAMusicPlayer::setNumberOfLoops(int loops)
{
    // Every negative count becomes -1, so -1 and -5 are the same setting and the early return
    // catches both.
    if (loops < 0) {
        loops = -1;
    }
    if (loops == m_numberOfLoops) {
        return;
    }
    m_numberOfLoops = loops;
    const ALint state = sourceState();
    // An idle player only records the count; its next play builds the queue from it.
    if (state != AL_PLAYING && state != AL_PAUSED) {
        return;
    }
    // Changing the repeats of a started player keeps its place and state.
    const double position = currentTime();
    configureQueue();
    alSourcef(m_source, AL_SEC_OFFSET, static_cast<float>(position));
    // Rebuilding left the source initial, so it is played and then, if it was paused, paused again
    // at the restored position.
    alSourcePlay(m_source);
    if (state == AL_PAUSED) {
        alSourcePause(m_source);
    }
    alGetError();
}

void KAMusicPlayer::poll()
{
    // Reports only for a player started by play and not stopped since, and only once. The flag and
    // saved offset are reset before the delegate runs, so the next play starts from 0.
    if (!m_active || sourceState() != AL_STOPPED) {
        return;
    }
    m_active = false;
    m_resumeOffset = 0.0;
    if (m_delegate) {
        m_delegate->audioPlayerDidFinishPlaying(this, true);
    }
}

void KAMusicPlayer::beginInterruption()
{
    // Only a playing player is paused and marked, so endInterruption ignores players that were
    // idle or already paused.
    if (!isPlaying()) {
        return;
    }
    pause();
    m_interrupted = true;
    if (m_delegate) {
        m_delegate->audioPlayerBeginInterruption(this);
    }
}

void KAMusicPlayer::endInterruption()
{
    if (!m_interrupted) {
        return;
    }
    // Cleared before the delegate, which may call play or start another interruption.
    m_interrupted = false;
    if (m_delegate) {
        m_delegate->audioPlayerEndInterruption(this);
    }
}

} // namespace platform
} // namespace KestrelAudio
