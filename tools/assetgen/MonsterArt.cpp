/*
 * Describes every monster kind once as a table, then paints that table into one sprite sheet for
 * each theme from 1 to 4, plus a separate sheet of split monsters. Each kind becomes three walking
 * frames in a square cell, so a theme sheet holds 54 frames. The theme only swaps in a palette
 * colour and a hat; body shape, eyes and extras come from the table. The review overview reuses
 * the theme sheet under another path.
 */
#include "MonsterArt.h"

#include "CreatureLook.h"
#include "SheetLayout.h"

#include <string>

namespace {

struct MonsterKind {
    const char* stem; // frame names are stem + row + frame, e.g. "SL" "2" "1"
    int row;
    int size;
    int hue; // index into the theme's palette
    CreatureLook look;
};

// Sets only body, eyes and scale. Every other field keeps whatever a default CreatureLook holds,
// and the callers switch those on one by one.
CreatureLook look(CreatureLook::Body body, int eyes, double scale)
{
    CreatureLook look;
    look.body = body;
    look.eyes = eyes;
    look.scale = scale;
    return look;
}

// Order matters. The later loops copy looks by index: entries 0 to 2 (L1 to L3) for the small
// bosses and entries 4 and 5 (F1, F2) for the angry flyers. Inserting a kind earlier shifts what
// they copy.
std::vector<MonsterKind> kinds()
{
    std::vector<MonsterKind> out;
    auto add = [&](const char* stem, int row, int size, int hue, CreatureLook l) { out.push_back({stem, row, size, hue, l}); };
    add("L", 1, 80, 0, look(CreatureLook::Round, 2, 0.62));
    CreatureLook l2 = look(CreatureLook::Egg, 2, 0.6);
    l2.ears = true;
    add("L", 2, 80, 1, l2);
    CreatureLook l3 = look(CreatureLook::Wide, 1, 0.58);
    l3.antenna = true;
    add("L", 3, 80, 2, l3);
    CreatureLook p1 = look(CreatureLook::Square, 2, 0.64);
    p1.horns = true;
    add("P", 1, 80, 3, p1);
    CreatureLook f1 = look(CreatureLook::Round, 2, 0.5);
    f1.wings = CreatureLook::BatWings;
    add("F", 1, 80, 4, f1);
    CreatureLook f2 = look(CreatureLook::Egg, 2, 0.48);
    f2.wings = CreatureLook::BugWings;
    f2.antenna = true;
    add("F", 2, 80, 5, f2);
    CreatureLook b1 = look(CreatureLook::Round, 2, 0.62);
    b1.crown = true;
    add("B", 1, 80, 6, b1);
    for (int row = 1; row <= 3; ++row) {
        // Copied into a local before add, because push_back may reallocate and invalidate a
        // reference into out. Row 1 copies L1 and gets hue 4; row 3 copies L3 and gets hue 6.
        CreatureLook small = out[row - 1].look;
        small.scale = 0.7;
        small.spikes = true;
        small.angry = true;
        // Small bosses wear other colours than their walkers, so they stand out.
        add("SL", row, 80, row + 3, small);
    }
    CreatureLook sp = p1;
    sp.scale = 0.7;
    sp.angry = true;
    sp.teeth = true;
    add("SP", 1, 80, 3, sp);
    for (int row = 1; row <= 2; ++row) {
        // Row 1 reads index 4 (F1) and row 2 reads index 5 (F2); their hues 4 and 5 are the same
        // as those of F1 and F2.
        CreatureLook flyer = out[3 + row].look;
        flyer.scale = 0.62;
        flyer.angry = true;
        flyer.spikes = true;
        add("SF", row, 80, 3 + row, flyer);
    }
    CreatureLook bm1 = look(CreatureLook::Round, 3, 0.62);
    bm1.horns = true;
    bm1.teeth = true;
    bm1.angry = true;
    add("BM", 1, 180, 0, bm1);
    CreatureLook bm2 = look(CreatureLook::Egg, 2, 0.6);
    bm2.wings = CreatureLook::BatWings;
    bm2.teeth = true;
    bm2.angry = true;
    add("BM", 2, 180, 4, bm2);
    CreatureLook bm3 = look(CreatureLook::Square, 2, 0.64);
    bm3.spikes = true;
    bm3.teeth = true;
    bm3.angry = true;
    add("BM", 3, 180, 3, bm3);
    CreatureLook bm4 = look(CreatureLook::Wide, 3, 0.62);
    bm4.horns = true;
    bm4.crown = true;
    bm4.teeth = true;
    bm4.angry = true;
    add("BM", 4, 190, 6, bm4);
    CreatureLook bb = look(CreatureLook::Round, 1, 0.64);
    bb.horns = true;
    bb.crown = true;
    bb.teeth = true;
    bb.angry = true;
    bb.spikes = true;
    add("BB", 1, 180, 2, bb);
    return out;
}

// Seven body colours per theme: meadow brights, desert earth, snowfield
// cools, volcanic embers.
Rgb paletteColor(int theme, int hue)
{
    // Indexed by theme - 1, so theme must be 1 to 4. Hue wraps modulo 7, so hue 9 in theme 2 picks
    // the third entry of the second row.
    static const uint32_t palettes[4][7] = {
        {0x7bd34f, 0xff9ecb, 0xffc93c, 0x9b7bff, 0x5ec8ff, 0xff7a59, 0x3fbfa0},
        {0xf2b35b, 0xd9694a, 0x5fc4b0, 0xb07a4f, 0xe6d36a, 0xc8839a, 0x8f9c3f},
        {0x9ed8ff, 0xc9b8ff, 0xf4f8ff, 0xffd27a, 0x7fe0e0, 0xffb3c8, 0x8fd3a0},
        {0xff5a3c, 0x8c4fc2, 0xffa41f, 0x6b4a4a, 0xff7f9e, 0xd9c23a, 0xc23a5e},
    };
    return Rgb::hex(palettes[theme - 1][hue % 7]);
}

// One hat per theme, in theme order 1 to 4; like the palette, it needs theme in 1..4.
CreatureLook::Hat themeHat(int theme)
{
    static const CreatureLook::Hat hats[] = {CreatureLook::Sprout, CreatureLook::Bandana, CreatureLook::Beanie,
                                             CreatureLook::Flame};
    return hats[theme - 1];
}

void addWalk(SheetLayout& sheet, const std::string& stem, int size, const CreatureLook& look)
{
    // Frames are numbered 1 to 3 and named stem + frame, so stem "SL2" gives "SL21.png" to
    // "SL23.png". Each closure holds its own copy of the look, so the caller's local may change or
    // go out of scope.
    for (int frame = 1; frame <= 3; ++frame) {
        sheet.add(stem + std::to_string(frame) + ".png", size, size,
                  [look, frame](cairo_t* cr, double w, double h) { look.paint(cr, w, h, frame); });
    }
}

SheetLayout themeSheet(int theme)
{
    SheetLayout sheet;
    sheet.path = "Themes/Theme" + std::to_string(theme) + "/Monsters-hd";
    // Each kind's look is copied before the theme's colour and hat are set, so the table itself
    // stays theme-free.
    for (const MonsterKind& kind : kinds()) {
        CreatureLook look = kind.look;
        look.color = paletteColor(theme, kind.hue);
        look.hat = themeHat(theme);
        // The row is part of the stem, e.g. "BM" row 4 gives "BM41.png" to "BM43.png" in 190 px
        // cells.
        addWalk(sheet, kind.stem + std::to_string(kind.row), kind.size, look);
    }
    return sheet;
}

// Split monsters: jelly parents and their small children, one colour per row.
SheetLayout splitSheet()
{
    static const uint32_t colors[] = {0x7be0a0, 0xff8fb8, 0x8fb0ff, 0xffd06a, 0xc69bff};
    SheetLayout sheet;
    sheet.path = "Themes/Items/FTMonsters-hd";
    // Each row gives a parent at scale 0.68, with three eyes on even rows and an antenna on rows 4
    // and 5. It also gives a child copied from the parent, shrunk to 0.4, with two eyes and no
    // antenna. Both use the row's colour and 80 px cells.
    for (int row = 1; row <= 5; ++row) {
        CreatureLook parent;
        parent.body = CreatureLook::Jelly;
        parent.color = Rgb::hex(colors[row - 1]);
        parent.eyes = row % 2 == 0 ? 3 : 2;
        parent.scale = 0.68;
        parent.antenna = row >= 4;
        addWalk(sheet, "FT" + std::to_string(row), 80, parent);
        CreatureLook child = parent;
        child.scale = 0.4;
        child.eyes = 2;
        child.antenna = false;
        addWalk(sheet, "FTS" + std::to_string(row), 80, child);
    }
    return sheet;
}

} // namespace

void MonsterArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // The four theme sheets come first, then the split sheet.
    for (int theme = 1; theme <= 4; ++theme)
        sheets.push_back(themeSheet(theme));
    sheets.push_back(splitSheet());
}

SheetLayout MonsterArt::overview(int theme)
{
    // Built exactly like the game's theme sheet with only the path changed, so review pictures
    // show the same frames.
    SheetLayout sheet = themeSheet(theme);
    sheet.path = "Review/Monsters" + std::to_string(theme);
    return sheet;
}
