// Plays one sound file through the audio facade for a while, stops it, lets
// a short silence follow and exits. With OpenAL's wave driver the output
// lands in a WAV file, which makes the audio path checkable without speakers.
#include "AudioFacade.h"
#include "base/KSPoolManager.h"
#include "platform/AudioFacade.h"
#include "platform/KAAudioManager.h"
#include "support/KSAppFolders.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <stdlib.h>

namespace {

constexpr double kDefaultSeconds = 2.0;
constexpr double kSilenceAfterStop = 0.6;
constexpr auto kFrame = std::chrono::milliseconds(16);

void usage()
{
    std::fprintf(stderr, "usage: audio_probe [--resources DIR] [--effect] FILE [seconds]\n");
}

// Keeps the frame-loop duties (end-of-play checks) going while time passes.
void runFor(double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (auto* engine = KestrelAudio::platform::AudioFacade::sharedEngine()) {
            engine->audioManager()->update();
        }
        std::this_thread::sleep_for(kFrame);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!kestrel::KSAppFolders::parseCommandLine(argc, argv, &error)) {
        std::fprintf(stderr, "audio_probe: %s\n", error.c_str());
        return 2;
    }
    bool effect = false;
    int argument = 1;
    if (argument < argc && std::strcmp(argv[argument], "--effect") == 0) {
        effect = true;
        ++argument;
    }
    if (argument >= argc || argc - argument > 2) {
        usage();
        return 2;
    }
    // A file named from the working directory is taken as it is; other names
    // are looked up in the resource folder.
    std::string file = argv[argument++];
    char resolved[PATH_MAX];
    if (realpath(file.c_str(), resolved)) {
        file = resolved;
    }
    double seconds = kDefaultSeconds;
    if (argument < argc) {
        char* end = nullptr;
        seconds = std::strtod(argv[argument], &end);
        if (end == argv[argument] || *end != '\0' || !(seconds > 0.0) || seconds > 3600.0) {
            usage();
            return 2;
        }
    }

    kestrel::KSPoolManager::sharedPoolManager()->push();
    KestrelAudio::AudioFacade* facade = KestrelAudio::AudioFacade::sharedEngine();
    int status = 0;
    if (effect) {
        const uint32_t source = facade->playEffect(file.c_str(), false);
        if (source == KestrelAudio::kKASourceRefused || source == KestrelAudio::kKASourceNone) {
            std::fprintf(stderr, "audio_probe: effect not played (0x%X)\n", source);
            status = 1;
        } else {
            std::printf("effect playing on source %u\n", source);
        }
    } else {
        facade->playBackgroundMusic(file.c_str(), true);
        if (facade->isBackgroundMusicPlaying()) {
            std::printf("music playing\n");
        } else {
            std::fprintf(stderr, "audio_probe: music not playing\n");
            status = 1;
        }
    }
    std::fflush(stdout);
    if (status == 0) {
        runFor(seconds);
        if (effect) {
            KestrelAudio::platform::AudioFacade::sharedEngine()->stopAllEffects();
        } else {
            facade->stopBackgroundMusic();
        }
        runFor(kSilenceAfterStop);
    }
    // Closing the device finishes the output (the wave driver's file header).
    KestrelAudio::platform::AudioFacade::end();
    kestrel::KSPoolManager::sharedPoolManager()->pop();
    return status;
}
