#pragma once

// Reads named objects of a level's map ("Themes/Maps/BG%02d.tmx"): the
// tile-map reader in the game, fixtures in tests.
class MapObjectSource {
public:
    struct MapObject {
        int x = 0;
        int y = 0;
        int index = 0;
    };

    virtual ~MapObjectSource() = default;
    // False when the map, the group or the object is missing. Properties
    // missing on the object read as 0.
    virtual bool findObject(int level, const char* group, const char* name, MapObject& object) = 0;
};
