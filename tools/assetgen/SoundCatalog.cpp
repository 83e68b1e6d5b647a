/*
 * Lists every game sound as an output path paired with a closure that synthesises its samples,
 * then turns each pair into an AssetJobs job. catalog only builds the closures; no audio is made
 * until a job runs. When a job runs, it calls its closure, encodes the samples to MP3 and appends
 * the path and bytes to the job's file list. If encoding gives nothing, the job reports the path
 * on stderr and returns false. Seeds and note numbers are fixed per entry, so each entry always
 * asks the synth for the same sound.
 */
#include "SoundCatalog.h"

#include "Mp3Encoder.h"
#include "AssetJobs.h"
#include "SoundSynth.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace {

using Synth = std::function<std::vector<float>()>;

// Converts a MIDI note number to hertz: 69 gives 440 Hz and 72 about 523 Hz.
double note(int midi)
{
    return SoundSynth::noteFrequency(midi);
}

// Returns the entries in the order they are added here; duplicates are not checked.
std::vector<std::pair<std::string, Synth>> catalog()
{
    std::vector<std::pair<std::string, Synth>> sounds;
    // Appends a pair to sounds, which is captured by reference, and moves the closure into it.
    auto add = [&](const std::string& path, Synth synth) { sounds.push_back({path, std::move(synth)}); };
    const std::string items = "Music/Items/";
    // Music loops: menu, comic, level kinds and the four themes.
    add("Music/Main/BGMusic.mp3", [] { return SoundSynth::music(8, 120, 60, false, 1); });
    add(items + "donghua.mp3", [] { return SoundSynth::music(4, 132, 65, false, 2); });
    add(items + "2ways.mp3", [] { return SoundSynth::music(8, 140, 62, false, 3); });
    add(items + "Boss.mp3", [] { return SoundSynth::music(8, 150, 57, true, 4); });
    add(items + "Gate.mp3", [] { return SoundSynth::music(8, 136, 55, true, 5); });
    add(items + "Risk.mp3", [] { return SoundSynth::music(8, 128, 64, false, 6); });
    // The four themes get tempos 122, 128, 134 and 140, roots 60, 62, 64 and 66, and seeds 11 to
    // 14. Only theme 4 is minor. %02d writes names like BGMusic01.mp3.
    for (int theme = 1; theme <= 4; ++theme) {
        char path[64];
        std::snprintf(path, sizeof path, "Music/Items/BGMusic%02d.mp3", theme);
        add(path, [theme] { return SoundSynth::music(8, 116 + 6 * theme, 58 + 2 * theme, theme == 4, 10 + theme); });
    }
    // Jingles.
    add("Music/Main/Accomplish.mp3", [] { return SoundSynth::chime({note(72), note(76), note(79), note(84), note(88)}, 0.14); });
    add("Music/Main/Unlock.mp3", [] { return SoundSynth::chime({note(67), note(72), note(79)}, 0.1); });
    add("Music/Main/Select.mp3", [] { return SoundSynth::pop(900); });
    add(items + "Perfect.mp3", [] { return SoundSynth::chime({note(72), note(79), note(84), note(91)}, 0.09); });
    add(items + "Ach.mp3", [] { return SoundSynth::chime({note(76), note(79), note(84)}, 0.12); });
    add(items + "Lose.mp3", [] { return SoundSynth::chime({note(67), note(63), note(60), note(55)}, 0.22); });
    add(items + "Finalwave.mp3", [] { return SoundSynth::chime({note(60), note(60), note(67), note(72)}, 0.12); });
    add(items + "BuyItem.mp3", [] { return SoundSynth::chime({note(84), note(88), note(91)}, 0.06); });
    add(items + "clock.mp3", [] { return SoundSynth::chime({note(88), note(81)}, 0.08); });
    add(items + "GO.mp3", [] { return SoundSynth::chime({note(72), note(84)}, 0.08); });
    add(items + "CountDown.mp3", [] { return SoundSynth::pluck(note(72), 0.25); });
    add(items + "MenuSelect.mp3", [] { return SoundSynth::pop(700); });
    add(items + "TowerSelect.mp3", [] { return SoundSynth::pop(520); });
    add(items + "TowerDeselect.mp3", [] { return SoundSynth::pop(300); });
    // The voice arguments are base pitch in Hz, length in seconds, pitch sweep (negative falls)
    // and seed.
    add(items + "SelectFault.mp3", [] { return SoundSynth::voice(160, 0.25, -0.3, 3); });
    add(items + "ShootSelect.mp3", [] { return SoundSynth::pop(1100); });
    add(items + "TowerBulid.mp3", [] { return SoundSynth::chime({note(60), note(67)}, 0.07); });
    add(items + "TowerSell.mp3", [] { return SoundSynth::chime({note(84), note(79), note(76)}, 0.05); });
    add(items + "TowerUpdata.mp3", [] { return SoundSynth::chime({note(64), note(67), note(72), note(76)}, 0.06); });
    add(items + "MC.mp3", [] { return SoundSynth::whoosh(0.35, true, 7); });
    add(items + "Crash.mp3", [] { return SoundSynth::boom(0.4, 8); });
    add(items + "Object.mp3", [] { return SoundSynth::boom(0.3, 9); });
    add(items + "bomb.mp3", [] { return SoundSynth::boom(0.8, 10); });
    add(items + "CutWhale.mp3", [] { return SoundSynth::whoosh(0.3, false, 11); });
    add(items + "PropBomb.mp3", [] { return SoundSynth::boom(0.9, 12); });
    add(items + "PropBlood.mp3", [] { return SoundSynth::chime({note(67), note(71), note(74), note(79)}, 0.07); });
    add(items + "PropSpeed.mp3", [] { return SoundSynth::whoosh(0.4, true, 13); });
    add(items + "PropIce.mp3", [] { return SoundSynth::chime({note(96), note(91), note(88), note(84)}, 0.05); });
    add(items + "PropSlow.mp3", [] { return SoundSynth::whoosh(0.6, false, 14); });
    // MapStep1 to MapStep5 pluck MIDI notes 62, 64, 66, 68 and 70, each 0.3 s long.
    for (int step = 1; step <= 5; ++step)
        add(items + "MapStep" + std::to_string(step) + ".mp3", [step] { return SoundSynth::pluck(note(60 + 2 * step), 0.3); });
    add(items + "start.mp3", [] { return SoundSynth::whoosh(0.5, true, 15); });
    add(items + "rock.mp3", [] { return SoundSynth::boom(0.35, 16); });
    add(items + "end.mp3", [] { return SoundSynth::chime({note(72), note(67), note(60)}, 0.15); });
    add(items + "BigBoun.mp3", [] { return SoundSynth::boom(0.6, 17); });
    // The Parvel's voices: figure 1 has three, the others two.
    for (int figure = 1; figure <= 4; ++figure) {
        // Files are named from the figure digit then the voice digit, for example parvel13. The
        // pitch is 420 - 50 * figure + 40 * voice, from 410 Hz for figure 1, voice 1 down to 300
        // Hz for figure 4, voice 2. Odd voices sweep up by 0.5 and even voices down by 0.4.
        for (int voice = 1; voice <= (figure == 1 ? 3 : 2); ++voice) {
            add(items + "parvel" + std::to_string(figure) + std::to_string(voice) + ".mp3", [figure, voice] {
                return SoundSynth::voice(420 - 50 * figure + 40 * voice, 0.3, voice % 2 ? 0.5 : -0.4, 100 + figure * 10 + voice);
            });
        }
    }
    // Monsters: deaths and voices per theme and kind.
    add("Music/Monsters/LittleBoss.mp3", [] { return SoundSynth::voice(140, 0.5, -0.6, 20); });
    add("Music/Monsters/BigBoss.mp3", [] { return SoundSynth::voice(90, 0.8, -0.7, 21); });
    add("Music/Monsters/Bcm.mp3", [] { return SoundSynth::voice(110, 0.6, 0.4, 22); });
    add("Music/Monsters/Whale.mp3", [] { return SoundSynth::voice(70, 1.0, 0.2, 23); });
    for (int theme = 1; theme <= 4; ++theme) {
        for (int r = 1; r <= 3; ++r) {
            // This helper captures by reference because it is called right away inside the loop.
            // The closure it stores copies pitch, r and seed, because that closure runs later in a
            // job.
            auto voiced = [&](const std::string& word, int kind, double pitch) {
                // The kind digit continues through the words: Land is kinds 1 to 3, Fat is 4 and
                // Fly is 5 and 6. Theme 2, kind 3, r 1 gives Land231.mp3.
                const std::string path = "Music/Monsters/" + word + std::to_string(theme) + std::to_string(kind) +
                                         std::to_string(r) + ".mp3";
                const uint32_t seed = static_cast<uint32_t>(theme * 100 + kind * 10 + r);
                // r scales the pitch by 0.88, 1 and 1.12. r 2 sweeps down and the others sweep up.
                // For Land theme 2, kind 3 (520 Hz), r 3 sounds at about 582 Hz with seed 233.
                add(path, [pitch, r, seed] { return SoundSynth::voice(pitch * (1 + 0.12 * (r - 2)), 0.22, r == 2 ? -0.5 : 0.5, seed); });
            };
            for (int kind = 1; kind <= 3; ++kind)
                voiced("Land", kind, 300 + 60 * kind + 20 * theme);
            voiced("Fat", 4, 150 + 15 * theme);
            voiced("Fly", 5, 520 + 30 * theme);
            voiced("Fly", 6, 620 + 30 * theme);
        }
    }
    // Towers: fire sounds and two hit sounds.
    const std::string towers = "Music/Towers/";
    add(towers + "PStar.mp3", [] { return SoundSynth::chime({note(91)}, 0.05); });
    add(towers + "PFan.mp3", [] { return SoundSynth::whoosh(0.25, false, 30); });
    add(towers + "Bottle.mp3", [] { return SoundSynth::pop(600); });
    add(towers + "Shit.mp3", [] { return SoundSynth::pop(220); });
    add(towers + "Star.mp3", [] { return SoundSynth::pluck(note(84), 0.2); });
    add(towers + "Sun.mp3", [] { return SoundSynth::whoosh(0.4, true, 31); });
    add(towers + "Ball.mp3", [] { return SoundSynth::pluck(note(48), 0.3); });
    add(towers + "Fan.mp3", [] { return SoundSynth::whoosh(0.3, false, 32); });
    add(towers + "Moon.mp3", [] { return SoundSynth::chime({note(79), note(86)}, 0.05); });
    add(towers + "FlashLight.mp3", [] { return SoundSynth::whoosh(0.5, true, 33); });
    add(towers + "Arrow.mp3", [] { return SoundSynth::whoosh(0.15, false, 34); });
    add(towers + "Rocket.mp3", [] { return SoundSynth::whoosh(0.45, true, 35); });
    add(towers + "Plane.mp3", [] { return SoundSynth::pluck(note(55), 0.15); });
    add(towers + "Fish.mp3", [] { return SoundSynth::pop(400); });
    add(towers + "Anchor.mp3", [] { return SoundSynth::boom(0.25, 36); });
    add(towers + "Cuttle.mp3", [] { return SoundSynth::pop(260); });
    return sounds;
}

} // namespace

// Each catalog entry becomes one job. The catalog vector lives only for this loop, so the jobs
// must own their own copies.
void SoundCatalog::addJobs(AssetJobs& jobs)
{
    for (const auto& [path, synth] : catalog()) {
        // The init-captures copy the structured-binding values into the job, which a plain capture
        // of the bindings would not do here.
        jobs.add([path = path, synth = synth](std::vector<AssetJobs::File>& files) {
            // Synthesis happens here, when the job runs, not when the catalog is built.
            std::vector<unsigned char> mp3 = Mp3Encoder::encode(synth());
            // An empty encoder result counts as failure: the job adds no file and returns false.
            if (mp3.empty()) {
                std::fprintf(stderr, "assetgen: cannot encode %s\n", path.c_str());
                return false;
            }
            files.push_back({path, std::move(mp3)});
            return true;
        });
    }
}
