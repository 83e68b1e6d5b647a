#pragma once

#include <string>
#include <vector>

class ObjectConfig;

// Every picture and sound the definitions and the sound table name, for the
// asset generator: sprite-frame names or patterns, sprite sheets (or sheet
// patterns) and sound paths, each once, in definition order.
class DefinitionAssets {
public:
    enum Kind { kFrame, kSheet, kSound };
    struct Entry {
        Kind kind;
        std::string name;
    };

    static std::vector<Entry> collect(const ObjectConfig& config);
    // "frame", "sheet" or "sound".
    static const char* kindName(Kind kind);
};
