#pragma once

#include "base/KSObject.h"

namespace kestrel {
class KSArray;
class KSDictionary;
class KSString;
} // namespace kestrel
class Objects;

// Every definition of the game, built from constants: obstacles and still
// user-interface objects, towers, monsters and animated user-interface
// objects, each keyed by its id; the three sprite-sheet name formats; and the
// sound paths by index.
class ObjectConfig : public kestrel::KSObject {
public:
    // Full-resolution art; sizes, speeds and ranges are halved at scale 1.
    static constexpr int kFullArtScale = 2;
    static constexpr int kSoundCount = 57;

    // Autoreleased; null when the tables cannot be built.
    static ObjectConfig* create(int artScale = kFullArtScale);
    ~ObjectConfig() override;

    // Ids -20..16 are objects, 18..47 and below -20 monsters, 48..65 towers;
    // null for any other id or a missing key.
    Objects* getDefine(int id) const;
    // Null outside 0..kSoundCount - 1.
    const char* getSoundPath(int index) const;
    int getArtScale() const { return m_artScale; }

    kestrel::KSDictionary* objectsById = nullptr;
    kestrel::KSDictionary* towersById = nullptr;
    kestrel::KSDictionary* monstersById = nullptr;
    // "Themes/Theme%d/Monsters-hd.plist"
    kestrel::KSString* monsterSheetFormat = nullptr;
    // "Themes/Items/Items%02d-hd.plist"
    kestrel::KSString* itemSheetFormat = nullptr;
    // "Themes/Theme%d/Objects-hd.plist"
    kestrel::KSString* objectSheetFormat = nullptr;
    kestrel::KSArray* sounds = nullptr;

protected:
    ObjectConfig() = default;
    virtual bool init(int artScale);

private:
    bool buildObjects();
    bool buildTowers();
    bool buildMonsters();
    void buildSheetFormats();
    void buildSounds();
    // A value given for full-resolution art, at this config's scale.
    int scaled(int fullValue) const { return fullValue * m_artScale / kFullArtScale; }

    int m_artScale = kFullArtScale;
};
