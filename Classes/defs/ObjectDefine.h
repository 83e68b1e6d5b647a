#pragma once

#include "defs/Objects.h"

// An obstacle or a still user-interface object.
class ObjectDefine : public Objects {
public:
    // Autoreleased; null when a text is missing.
    static ObjectDefine* create(int hp, int gold, int flag, int levels, int id, kestrel::KSSize size,
                                const char* key, const char* frameFormat);

    int hp = 0;
    int gold = 0;

protected:
    ObjectDefine() = default;
    virtual bool init(int hp, int gold, int flag, int levels, int id, kestrel::KSSize size, const char* key,
                      const char* frameFormat);
};
