/*
 * Keeps one process-wide audio manager, made either by the first sharedManager call or on a worker
 * thread started by initAsynchronously, using the mode from configure when one was given. A
 * manager maps its mode to a session category and a music permission, owns the effect engine and
 * two long-audio channels, and forwards mute and enable to all three. As the session's delegate,
 * it deactivates the session and detaches the OpenAL context on an interruption, then reactivates
 * with retries and restores the engine's context afterwards. Once observed, application resign and
 * activate notifications switch the category and stop or restore the channels.
 */
#include "platform/KAAudioManager.h"

#include "base/KSMacros.h"
#include "platform/KAAudioSession.h"
#include "platform/KALongAudioSource.h"
#include "platform/KANotificationCenter.h"
#include "platform/KASoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>

namespace KestrelAudio {
namespace platform {

const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

namespace {

// Activation retries after an interruption: 10 more attempts, 0.5 s apart.
constexpr int kActivationRetries = 10;
constexpr double kActivationRetryInterval = 0.5;

// Recursive because initAsynchronously calls configure while already holding it.
std::recursive_mutex g_classLock;
KAAudioManager* g_sharedManager = nullptr;
bool g_configured = false;
int g_configuredMode = kKAAudioManagerFxPlusMusicIfNoOtherAudio;
// Atomic so that sharedManagerState can read it without the lock while the worker thread writes
// it.
std::atomic<int> g_managerState{kKAAudioManagerStateUninitialised};
// Joined at exit at the latest, so a creation still running never outlives
// the process's statics.
struct InitialiserThread {
    std::thread thread;
    ~InitialiserThread()
    {
        if (thread.joinable()) {
            thread.join();
        }
    }
};
InitialiserThread g_initialiser;

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

// The manager is created on the first call under the class lock, so a worker thread and a caller
// racing here make only one manager. A failed init returns null and leaves the next call free to
// try again.
KAAudioManager* KAAudioManager::sharedManager()
{
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    if (!g_sharedManager) {
        const int mode = g_configured ? g_configuredMode : kKAAudioManagerFxPlusMusicIfNoOtherAudio;
        KAAudioManager* manager = new KAAudioManager();
        if (!manager->init(mode)) {
            delete manager;
            return nullptr;
        }
        g_sharedManager = manager;
        g_managerState = kKAAudioManagerStateInitialised;
        KANotificationCenter::defaultCenter()->postNotification(kKAN_AudioManagerInitialised);
    }
    return g_sharedManager;
}

int KAAudioManager::sharedManagerState()
{
    return g_managerState;
}

void KAAudioManager::configure(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    g_configuredMode = mode;
    g_configured = true;
}

void KAAudioManager::initAsynchronously(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    // Only the first request starts a thread; later ones return, also after the manager exists,
    // since nothing here sets the state back to uninitialised.
    if (g_managerState != kKAAudioManagerStateUninitialised) {
        return;
    }
    g_managerState = kKAAudioManagerStateInitialising;
    configure(mode);
    if (g_initialiser.thread.joinable()) {
        g_initialiser.thread.join();
    }
    // The worker only calls sharedManager, so creation and the state change both happen under the
    // class lock there.
    g_initialiser.thread = std::thread([]() { sharedManager(); });
}

void KAAudioManager::end()
{
    std::thread initialiser;
    {
        std::lock_guard<std::recursive_mutex> lock(g_classLock);
        // The thread is taken out under the lock and joined without it because the worker needs
        // the same lock inside sharedManager; joining while holding it could wait forever.
        initialiser.swap(g_initialiser.thread);
    }
    if (initialiser.joinable()) {
        initialiser.join();
    }
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    // A sharedManager call after this makes a new manager with the configured mode.
    KS_SAFE_RELEASE_NULL(g_sharedManager);
}

bool KAAudioManager::init(int mode)
{
    // Registered before anything else; the destructor clears it only if it still points here.
    KAAudioSession::sharedInstance()->setDelegate(this);
    m_mode = mode;
    m_backgroundMusicCompletionSelector = nullptr;
    m_backgroundMusicCompletionListener = nullptr;
    m_isObservingAppEvents = false;
    m_mute = false;
    m_resigned = false;
    m_interrupted = false;
    m_enabled = true;
    m_sleeper = sleepFor;
    setMode(mode);
    m_soundEngine = KASoundEngine::create();
    if (!m_soundEngine) {
        return false;
    }
    m_soundEngine->retain();
    for (int index = 0; index < kChannelCount; ++index) {
        KALongAudioSource* channel = KALongAudioSource::create();
        if (!channel) {
            return false;
        }
        channel->retain();
        // Only channel 0 is flagged as background music. It also becomes m_backgroundMusic and is
        // the only channel with this manager as delegate, so only its finishes reach the
        // completion callback.
        channel->setBackgroundMusic(index == 0);
        m_audioSourceChannels[index] = channel;
    }
    m_backgroundMusic = m_audioSourceChannels[0];
    m_backgroundMusic->setDelegate(this);
    // Lets a bad-context report from elsewhere repair audio through badAlContextHandler.
    KANotificationCenter::defaultCenter()->addObserver(this, kKAN_BadAlContext, [this]() { badAlContextHandler(); });
    return true;
}

KAAudioManager::~KAAudioManager()
{
    if (m_backgroundMusic) {
        stopBackgroundMusic();
    }
    KS_SAFE_RELEASE_NULL(m_soundEngine);
    KANotificationCenter::defaultCenter()->removeObserver(this);
    KAAudioSession* session = KAAudioSession::sharedInstance();
    if (session->delegate() == this) {
        session->setDelegate(nullptr);
    }
    audioSessionSetActive(false);
    // Delegates are cleared before release so that a channel no longer calls back into this
    // manager.
    for (KALongAudioSource*& channel : m_audioSourceChannels) {
        if (channel) {
            channel->setDelegate(nullptr);
        }
        KS_SAFE_RELEASE_NULL(channel);
    }
    m_backgroundMusic = nullptr;
}

void KAAudioManager::setMode(int mode)
{
    m_mode = mode;
    switch (mode) {
    case kKAAudioManagerFxOnly:
        m_audioSessionCategory = AVAudioSessionCategoryAmbient;
        m_willPlayBackgroundMusic = false;
        break;
    case kKAAudioManagerFxPlusMusic:
        m_audioSessionCategory = AVAudioSessionCategorySoloAmbient;
        m_willPlayBackgroundMusic = true;
        break;
    case kKAAudioManagerMediaPlayback:
        m_audioSessionCategory = AVAudioSessionCategoryPlayback;
        m_willPlayBackgroundMusic = true;
        break;
    case kKAAudioManagerPlayAndRecord:
        m_audioSessionCategory = AVAudioSessionCategoryPlayAndRecord;
        m_willPlayBackgroundMusic = true;
        break;
    // Covers kKAAudioManagerFxPlusMusicIfNoOtherAudio and any unknown mode, and checks for other
    // audio each time setMode runs. With other audio playing, it picks ambient and no music;
    // without it, solo ambient with music.
    default:
        if (isOtherAudioPlaying()) {
            m_audioSessionCategory = AVAudioSessionCategoryAmbient;
            m_willPlayBackgroundMusic = false;
        } else {
            m_audioSessionCategory = AVAudioSessionCategorySoloAmbient;
            m_willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(m_audioSessionCategory);
}

bool KAAudioManager::isOtherAudioPlaying()
{
    return KAAudioSession::sharedInstance()->isOtherAudioPlaying();
}

bool KAAudioManager::audioSessionSetCategory(const std::string& category)
{
    return KAAudioSession::sharedInstance()->setCategory(category);
}

bool KAAudioManager::audioSessionSetActive(bool active)
{
    return KAAudioSession::sharedInstance()->setActive(active);
}

KALongAudioSource* KAAudioManager::audioSourceForChannel(int index) const
{
    // Valid indexes are 0 and 1; anything else gives null, and audioSourceLoad then loads nothing
    // and returns null.
    if (index < 0 || index >= kChannelCount) {
        return nullptr;
    }
    return m_audioSourceChannels[index];
}

KALongAudioSource* KAAudioManager::audioSourceLoad(const std::string& path, int channel)
{
    KALongAudioSource* source = audioSourceForChannel(channel);
    if (source) {
        source->load(path);
    }
    return source;
}

void KAAudioManager::preloadBackgroundMusic(const std::string& path)
{
    m_backgroundMusic->load(path);
}

void KAAudioManager::playBackgroundMusic(const std::string& path, bool loop)
{
    m_backgroundMusic->load(path);
    m_backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    // The file is loaded in every case; play starts only when the mode allows music and the
    // manager is not muted.
    if (m_willPlayBackgroundMusic && !m_mute) {
        m_backgroundMusic->play();
    }
}

void KAAudioManager::stopBackgroundMusic()
{
    m_backgroundMusic->stop();
}

void KAAudioManager::pauseBackgroundMusic()
{
    m_backgroundMusic->pause();
}

void KAAudioManager::rewindBackgroundMusic()
{
    m_backgroundMusic->rewind();
}

void KAAudioManager::resumeBackgroundMusic()
{
    if (!m_willPlayBackgroundMusic || m_mute) {
        return;
    }
    if (m_backgroundMusic->paused()) {
        m_backgroundMusic->resume();
    }
}

bool KAAudioManager::isBackgroundMusicPlaying() const
{
    return m_backgroundMusic->isPlaying();
}

void KAAudioManager::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    m_soundEngine->setMute(muteValue);
    for (KALongAudioSource* channel : m_audioSourceChannels) {
        channel->setMute(muteValue);
    }
}

void KAAudioManager::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    m_soundEngine->setEnabled(enabledValue);
    for (KALongAudioSource* channel : m_audioSourceChannels) {
        channel->setEnabled(enabledValue);
    }
}

bool KAAudioManager::isDeviceMuted() const
{
    // An empty route text counts as muted; the session starts with a speaker route.
    return KAAudioSession::sharedInstance()->currentRoute().empty();
}

void KAAudioManager::setBackgroundMusicCompletionListener(const void* listener, std::function<void()> selector)
{
    m_backgroundMusicCompletionListener = listener;
    m_backgroundMusicCompletionSelector = std::move(selector);
}

void KAAudioManager::kaAudioSourceDidFinishPlaying(KALongAudioSource*)
{
    if (m_backgroundMusicCompletionSelector) {
        m_backgroundMusicCompletionSelector();
    }
}

void KAAudioManager::setResignBehavior(int resignBehavior, bool autoHandle)
{
    // Observers are added at most once, whatever later calls pass. An autoHandle of false neither
    // adds nor removes them, while the behavior is updated on every call.
    if (!m_isObservingAppEvents && autoHandle) {
        KANotificationCenter* center = KANotificationCenter::defaultCenter();
        center->addObserver(this, UIApplicationWillResignActiveNotification,
                            [this]() { applicationWillResignActive(); });
        center->addObserver(this, UIApplicationDidBecomeActiveNotification,
                            [this]() { applicationDidBecomeActive(); });
        center->addObserver(this, UIApplicationWillTerminateNotification, [this]() { applicationWillTerminate(); });
        m_isObservingAppEvents = true;
    }
    m_resignBehavior = resignBehavior;
}

void KAAudioManager::applicationWillResignActive()
{
    m_resigned = true;
    // The category becomes ambient on resigning whatever the behavior; applicationDidBecomeActive
    // restores the mode's category.
    audioSessionSetCategory(AVAudioSessionCategoryAmbient);
    switch (m_resignBehavior) {
    case kKAAMRBStop:
        for (KALongAudioSource* channel : m_audioSourceChannels) {
            channel->stop();
        }
        break;
    case kKAAMRBStopPlay:
        for (KALongAudioSource* channel : m_audioSourceChannels) {
            // Stop-play records on each channel whether it was playing before stopping it, and the
            // activate path reads that flag.
            channel->setSystemPaused(channel->isPlaying());
            channel->stop();
        }
        break;
    default:
        break;
    }
}

void KAAudioManager::applicationDidBecomeActive()
{
    // Acts only after a resign seen by this manager, so a stray activate does not reset the
    // category.
    if (!m_resigned) {
        return;
    }
    m_resigned = false;
    // Reapplying the mode recomputes the category and the music permission; in the default mode
    // the other-audio check runs again.
    setMode(m_mode);
    // Channels are resumed only under stop-play and only if music is now allowed. Only channels
    // flagged at resign resume, and a flag clears only when its channel is resumed.
    if (m_resignBehavior == kKAAMRBStopPlay && m_willPlayBackgroundMusic) {
        for (KALongAudioSource* channel : m_audioSourceChannels) {
            if (channel->systemPaused()) {
                channel->resume();
                channel->setSystemPaused(false);
            }
        }
    }
}

void KAAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

void KAAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void KAAudioManager::endInterruption()
{
    audioSessionResumed();
}

void KAAudioManager::audioSessionInterrupted()
{
    // The flag makes repeated begin reports harmless; only the first one deactivates the session
    // and detaches the context.
    if (m_interrupted) {
        return;
    }
    m_interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        // alGetError reads and clears any error left by the context switch, so later checks do not
        // see it.
        alGetError();
    }
}

void KAAudioManager::audioSessionResumed()
{
    if (!m_interrupted) {
        return;
    }
    m_interrupted = false;
    bool active = audioSessionSetActive(true);
    // One first try plus up to 10 retries 0.5 s apart gives at most 11 attempts and 5 s of
    // waiting. The context is restored afterwards even if every attempt failed. For example, with
    // two failures requested on the session, the third attempt succeeds after two waits.
    for (int retry = 0; !active && retry < kActivationRetries; ++retry) {
        m_sleeper(kActivationRetryInterval);
        active = audioSessionSetActive(true);
    }
    if (!alcGetCurrentContext()) {
        alcMakeContextCurrent(m_soundEngine->openALContext());
        alGetError();
    }
}

void KAAudioManager::badAlContextHandler()
{
    // Acts only while the manager is still marked interrupted and no context is current; otherwise
    // the report is ignored.
    if (m_interrupted && !alcGetCurrentContext()) {
        audioSessionResumed();
    }
}

void KAAudioManager::update()
{
    for (KALongAudioSource* channel : m_audioSourceChannels) {
        channel->poll();
    }
}

} // namespace platform
} // namespace KestrelAudio
