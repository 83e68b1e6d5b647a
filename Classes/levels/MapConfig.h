#pragma once

#include "base/KSObject.h"

#include <cstdint>

namespace kestrel {
class KSArray;
}
class MapLevel;

// The level table: the records of every playable level in level order, built
// once from constants by the constructor and never changed afterwards.
class MapConfig : public kestrel::KSObject {
public:
    MapConfig();
    ~MapConfig() override;

    int levelCount() const;
    // The record of level n (1-based); null outside 1..levelCount().
    MapLevel* level(int n) const;

    // The level list, record n at index n - 1. Walks stop at its count.
    kestrel::KSArray* m_pLevels = nullptr;

private:
    void initLevels();
};

// 32-bit text hash: h = h * 31 + byte, each byte read as signed; 0 for null.
int32_t hashString(const char* text);
