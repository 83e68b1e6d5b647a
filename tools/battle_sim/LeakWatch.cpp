/*
 * Each frame compares the Parvel's hit points with the last frame's; on a drop, the loss is
 * charged to the monsters that were on their path's last stretch and have since stopped walking or
 * fallen back a waypoint, and the monsters closing in now are recorded for the next frame.
 */
#include "LeakWatch.h"

#include "base/KSArray.h"
#include "battle/Creep.h"
#include "data/DataModel.h"

using namespace kestrel;

namespace {
bool walking(Creep* creep)
{
    return creep && creep->isVisible() && !creep->dead && creep->hitPoints > 0 && creep->path;
}
} // namespace

void LeakWatch::update()
{
    const int hp = m_model->parvelHp;
    // m_lastHp starts at -1, so the first frame only takes a baseline; a drop with no monster
    // found still counts one leak, on path 0.
    if (m_lastHp >= 0 && hp < m_lastHp) {
        // The monsters that were closing in and have left the path arrived.
        int found = 0;
        for (const auto& [creep, seen] : m_closing) {
            if (walking(creep) && creep->waypointIndex >= seen.waypoint)
                continue;
            if (creep->dead)
                continue;
            ++m_leaks[seen.path];
            m_leakedHp += seen.hp;
            ++found;
        }
        if (found == 0)
            ++m_leaks[0];
        if (m_firstLeakWave == 0)
            m_firstLeakWave = m_model->wave;
    }
    m_lastHp = hp;
    m_closing.clear();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->creepPool, item)
    {
        auto* creep = static_cast<Creep*>(item);
        if (!walking(creep))
            continue;
        const int last = static_cast<int>(creep->path->count()) - 2;
        if (creep->waypointIndex >= last)
            m_closing[creep] = Seen{creep->pathNumber() - 1, creep->waypointIndex, creep->hitPoints};
    }
}
