/*
 * Drives a battle test from outside the game loop: after each frame it scans the model's monster
 * pool, records each newly live monster once as a Spawn row, and kills it through the bottle tower
 * after a set number of frames. m_born maps each live monster to the frame it was first seen. A
 * monster that stops being live is dropped from that map, so a pooled monster that is used again
 * is recorded as a new spawn. afterFrame must run once per simulated frame, because m_frame counts
 * its calls. SeededRandom gives a repeatable RandomSource from an mt19937 seed.
 */
#pragma once

#include "battle/Creep.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "base/KSArray.h"
#include "platform/RandomSource.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint32_t seed) : m_engine(seed) {}
    uint32_t next32() override { return static_cast<uint32_t>(m_engine()); }

private:
    std::mt19937 m_engine;
};

// Watches the monster pool after every frame: notes each monster as it
// appears and kills it with a level-1 bottle tower once it has walked a
// while.
class SimulationDriver {
public:
    // One row per appearance: the model's wave when the monster was first seen live, its kind, its
    // hit points at that moment and its path number.
    struct Spawn {
        int wave;
        int kind;
        int hp;
        int path;
    };

    SimulationDriver(DataModel* model, std::vector<std::string>* events) : m_model(model), m_events(events)
    {
        // The cast is not checked; this define is the damage source that kill passes to hurt.
        m_bottle = static_cast<TowerDefine*>(model->getDefine(49));
    }

    void afterFrame()
    {
        ++m_frame;
        std::vector<Creep*> born;
        kestrel::KSObject* item = nullptr;
        KS_ARRAY_FOREACH(m_model->creepPool, item)
        {
            auto* creep = static_cast<Creep*>(item);
            // A monster failing any test is forgotten here, which is what lets a reused pool slot
            // be recorded again.
            const bool live = creep->isVisible() && !creep->dead && creep->hitPoints > 0;
            if (!live) {
                m_born.erase(creep);
                continue;
            }
            if (m_born.count(creep) == 0)
                born.push_back(creep);
        }
        // Pool order need not match spawn order once slots are reused, so spawnSerial decides the
        // order of the rows.
        std::sort(born.begin(), born.end(), [](Creep* a, Creep* b) { return a->spawnSerial < b->spawnSerial; });
        for (Creep* creep : born) {
            // With killAfterFrames 0, the monster stamped here is due in this same call.
            m_born[creep] = m_frame;
            spawns.push_back({m_model->wave, creep->getKind(), creep->hitPoints, creep->pathNumber()});
        }
        // Collected first and killed afterwards, because kill erases from m_born while the map is
        // being walked.
        std::vector<Creep*> due;
        for (const auto& [creep, frame] : m_born) {
            // Read again every frame, so a negative result only postpones. For example, a monster
            // first seen at frame 10 with the default 20 is due at frame 30.
            const int frames = lifetime ? lifetime(creep) : killAfterFrames;
            if (frames >= 0 && m_frame - frame >= frames)
                due.push_back(creep);
        }
        // The boss last, the others by serial.
        std::sort(due.begin(), due.end(), [](Creep* a, Creep* b) {
            const bool aBoss = a->getKind() == Creep::kBossKind;
            const bool bBoss = b->getKind() == Creep::kBossKind;
            // When exactly one of the two is the boss, a sorts first only if b is the boss, so
            // every non-boss goes ahead of it.
            return aBoss != bBoss ? bBoss : a->spawnSerial < b->spawnSerial;
        });
        for (Creep* creep : due)
            kill(creep);
    }

    void kill(Creep* creep)
    {
        m_born.erase(creep);
        // Setting both counters to 1 lets one point of damage finish the monster whatever its hit
        // points were, and the kill still goes through hurt.
        creep->hitPoints = creep->pendingHitPoints = 1;
        creep->hurt(m_bottle, 1, 1.0f);
        ++kills;
        m_events->push_back("kill");
    }

    std::vector<Spawn> spawns;
    int kills = 0;
    int killAfterFrames = 20;
    // Frames a monster walks before it is killed; negative spares it.
    std::function<int(Creep*)> lifetime;

private:
    DataModel* m_model;
    std::vector<std::string>* m_events;
    TowerDefine* m_bottle = nullptr;
    // Ordered by pointer value, which is why the due list is sorted before any kills.
    std::map<Creep*, int> m_born;
    int m_frame = 0;
};
