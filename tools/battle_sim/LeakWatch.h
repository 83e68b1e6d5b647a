#pragma once

#include <unordered_map>

class Creep;
class DataModel;

// Counts the monsters that reach the Parvel, by path, and the wave of the
// first: where a lost battle leaked.
class LeakWatch {
public:
    explicit LeakWatch(DataModel* model) : m_model(model) {}
    // Once a frame.
    void update();

    int leaks(int path) const { return m_leaks[path]; }
    int firstLeakWave() const { return m_firstLeakWave; }
    // Hit points the monsters that got through had left.
    long leakedHp() const { return m_leakedHp; }

private:
    struct Seen {
        int path;
        int waypoint;
        int hp;
    };

    DataModel* m_model;
    // Monsters walking their path's last stretch at the last frame.
    std::unordered_map<Creep*, Seen> m_closing;
    int m_lastHp = -1;
    int m_leaks[2] = {0, 0};
    int m_firstLeakWave = 0;
    long m_leakedHp = 0;
};
