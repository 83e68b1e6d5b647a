/*
 * Gathers asset names from an ObjectConfig: each definition's frame format, and for towers also
 * the projectile frames, sheet and fire sound. It then adds the three sheet formats and the sound
 * table.
 */
#include "defs/DefinitionAssets.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "defs/ObjectConfig.h"
#include "defs/TowerDefine.h"

#include <set>
#include <utility>

std::vector<DefinitionAssets::Entry> DefinitionAssets::collect(const ObjectConfig& config)
{
    std::vector<Entry> entries;
    std::set<std::pair<Kind, std::string>> seen;
    // Null or empty names are skipped, and a kind-and-name pair already seen is not added again,
    // so the first appearance fixes the order. The same text under two kinds gives two entries.
    auto add = [&](Kind kind, const kestrel::KSString* name) {
        if (name != nullptr && name->length() > 0 && seen.insert({kind, name->getString()}).second)
            entries.push_back({kind, name->getString()});
    };

    // The tables are walked objects, then monsters, then towers; entries that are not Objects are
    // skipped.
    for (kestrel::KSDictionary* table : {config.objectsById, config.monstersById, config.towersById}) {
        kestrel::KSDictElement* element = nullptr;
        KS_DICT_FOREACH(table, element) {
            auto* define = dynamic_cast<Objects*>(element->getObject());
            if (define == nullptr)
                continue;
            add(kFrame, &define->frameFormat);
            if (auto* tower = dynamic_cast<TowerDefine*>(define)) {
                add(kFrame, tower->projectileFrames);
                add(kSheet, tower->sheetPath);
                add(kSound, tower->fireSound);
            }
        }
    }
    add(kSheet, config.monsterSheetFormat);
    add(kSheet, config.itemSheetFormat);
    add(kSheet, config.objectSheetFormat);
    kestrel::KSObject* sound = nullptr;
    KS_ARRAY_FOREACH(config.sounds, sound) {
        add(kSound, dynamic_cast<kestrel::KSString*>(sound));
    }
    return entries;
}

const char* DefinitionAssets::kindName(Kind kind)
{
    switch (kind) {
    case kFrame:
        return "frame";
    case kSheet:
        return "sheet";
    case kSound:
        return "sound";
    }
    // Reached only for a value outside the enum.
    return "";
}
