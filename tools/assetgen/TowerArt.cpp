/*
 * Builds the tower sprite sheets from a fixed table of tower kinds. Each TowerLook row sets a kind
 * number, file-name words, a motif, a level count and frame counts. towerSheet turns one row into
 * a SheetLayout of named pictures whose callbacks paint bases, turret frames, build icons, shots,
 * hit bursts and status emblems through TowerMotif and DrawKit. Kinds 53, 54, 56, 61, 63, 64 and
 * 65 take extra branches keyed on those numbers, so the numbers and the table must stay in step.
 * addSheets emits one sheet per row, and overview lays every level of every row onto one review
 * sheet.
 */
#include "TowerArt.h"

#include "DrawKit.h"
#include "SheetLayout.h"
#include "TowerMotif.h"

#include <cmath>
#include <string>

namespace {

// Picture sizes in pixels. The base and turret painters use fixed coordinates centred at x 40,
// which assumes the 80-pixel tower size.
constexpr int kTowerSize = 80;
constexpr int kShotSize = 40;
constexpr int kEffectSize = 80;

// Per-kind art settings. A frame count of zero adds no pictures of that sort.
struct TowerLook {
    int kind;
    const char* sheet;
    const char* word;
    const char* shotWord; // the projectile and effect format's word
    TowerMotif::Kind motif;
    int levels;
    int fireFrames;
    int shotFrames;
    int hitFrames;
    int statusFrames;
};

// Sheets are added in this row order.
const TowerLook kTowers[] = {
    {49, "TBottle", "Bottle", "PBottle", TowerMotif::Bottle, 3, 3, 3, 2, 0},
    {50, "TShit", "Shit", "PShit", TowerMotif::Poop, 3, 4, 2, 2, 2},
    {51, "TStar", "Star", "PStar", TowerMotif::Star, 3, 3, 1, 2, 6},
    {52, "TSun", "Sun", "PSun", TowerMotif::Sun, 3, 1, 4, 9, 0},
    {53, "TBall", "Ball", "PBall", TowerMotif::Orb, 3, 1, 4, 2, 0},
    {54, "TIceFan", "IceFan", "PIceFan", TowerMotif::IceFan, 3, 3, 1, 2, 1},
    {55, "TMoon", "Moon", "PMoon", TowerMotif::Moon, 3, 1, 4, 3, 1},
    {56, "TFlashLight", "FlashLight", "PFlashLight", TowerMotif::Torch, 3, 4, 3, 5, 0},
    {57, "TArrow", "Arrow", "PArrow", TowerMotif::Bow, 3, 4, 2, 5, 5},
    {58, "TRocket", "Rocket", "PRocket", TowerMotif::Rocket, 3, 3, 5, 2, 5},
    {59, "TPlane", "Plane", "PPlane", TowerMotif::Plane, 3, 3, 2, 5, 0},
    {60, "TFish", "Fish", "PFish", TowerMotif::Fish, 3, 3, 3, 2, 1},
    {61, "TAnchor", "Anchor", "PAnchor", TowerMotif::Anchor, 3, 3, 1, 3, 6},
    {62, "TCuttle", "Cuttle", "PCuttle", TowerMotif::Squid, 3, 3, 2, 4, 0},
    {63, "TRandom", "Random", "", TowerMotif::Dice, 3, 0, 0, 0, 0},
    {64, "MSnow", "MSnow", "MPSnow", TowerMotif::SnowCannon, 1, 4, 8, 3, 3},
    {65, "MRocket", "MRocket", "MPRocket", TowerMotif::RocketPack, 1, 4, 3, 4, 6},
};

// Joins the word and two numbers with no separator, so ("Bottle", 2, 3) gives Bottle23.png. A
// number of 10 or more would run into the next one.
std::string frameName(const std::string& word, int a, int b)
{
    return word + std::to_string(a) + std::to_string(b) + ".png";
}

// The platform under a turret: plain stone, then trimmed, then gilded.
void paintBase(cairo_t* cr, const TowerLook& look, int level)
{
    // The stone is mixed with the motif colour at 0.25. Layers go shadow, side, top, then an inner
    // disk in the motif colour, before the level trims.
    const Rgb color = TowerMotif::color(look.motif);
    const Rgb stone = Rgb::hex(0xb9a58c).mix(color, 0.25);
    DrawKit::ellipse(cr, 40, 62, 33, 13);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.18);
    cairo_fill(cr);
    DrawKit::roundedRect(cr, 10, 44, 60, 20, 10);
    DrawKit::paint(cr, stone.darker(0.85), 3.5);
    DrawKit::ellipse(cr, 40, 46, 30, 12);
    DrawKit::paint(cr, stone, 3.5);
    DrawKit::ellipse(cr, 40, 46, 19, 7);
    DrawKit::paintFlat(cr, color.darker(0.8), 2.5);
    if (level >= 2) {
        for (int i = 0; i < 5; ++i) {
            // Five studs 12 apart from x 16 to 64. The two outer ones sit at y 54 and the middle
            // three at y 57.
            DrawKit::ellipse(cr, 16 + i * 12, 56 + (i == 0 || i == 4 ? -2 : 1), 3, 3);
            DrawKit::paintFlat(cr, Rgb::hex(0xe8e8f0), 1.5);
        }
    }
    if (level >= 3) {
        DrawKit::roundedRect(cr, 8, 40, 64, 8, 4);
        DrawKit::paintFlat(cr, Rgb::hex(0xffcc33), 2.5);
        for (int i = 0; i < 3; ++i) {
            DrawKit::star(cr, 22 + i * 18, 60, 5, 2.5, 4, 0);
            DrawKit::paintFlat(cr, color.lighter(0.3), 1.5);
        }
    }
}

void paintTurret(cairo_t* cr, const TowerLook& look, int level, int frame, int frames)
{
    // phase starts at 0 for frame 1 and stops short of 1: four frames give 0, 0.25, 0.5 and 0.75.
    const double phase = frames > 1 ? double(frame - 1) / frames : 0;
    // Frame 1 keeps scale 1. Later frames widen by up to 6 percent while 2 - squash shortens the
    // height by the same amount; for frame 3 of 4, sin(0.5π) is 1, which gives 1.06 by 0.94.
    const double squash = frame > 1 ? 1 + 0.06 * std::sin(phase * M_PI) : 1;
    cairo_save(cr);
    cairo_translate(cr, 40, 34);
    cairo_scale(cr, squash, 2 - squash);
    // The motif radius grows with level, 22, 24 and 26 for levels 1 to 3, and is drawn around the
    // shifted origin (40, 34) so the scale centres there.
    TowerMotif::draw(cr, look.motif, 0, 0, 20 + 2 * level, level, phase);
    cairo_restore(cr);
}

void paintIcon(cairo_t* cr, const TowerLook& look, bool affordable)
{
    const Rgb color = TowerMotif::color(look.motif);
    DrawKit::ellipse(cr, 40, 40, 36, 36);
    DrawKit::paint(cr, affordable ? color.lighter(0.55) : Rgb::hex(0xb0b0b0), 4);
    // The emblem goes into a group and is composited at one alpha, so its overlapping shapes fade
    // as one picture instead of each showing through the others.
    cairo_push_group(cr);
    TowerMotif::draw(cr, look.motif, 40, 42, 22, 1, 0);
    cairo_pattern_t* emblem = cairo_pop_group(cr);
    cairo_set_source(cr, emblem);
    cairo_paint_with_alpha(cr, affordable ? 1.0 : 0.45);
    cairo_pattern_destroy(emblem);
    // Unaffordable icons get a grey disk, a 45 percent emblem and a dark veil on top.
    if (!affordable) {
        DrawKit::ellipse(cr, 40, 40, 36, 36);
        DrawKit::setColor(cr, Rgb{0.3, 0.3, 0.3}, 0.35);
        cairo_fill(cr);
    }
}

// A burst that grows and fades over the frames.
void paintHit(cairo_t* cr, const Rgb& color, int frame, int frames, double size)
{
    // t runs from 0 to 1 inclusive across the frames; five frames give 0, 0.25, 0.5, 0.75 and 1,
    // and a single frame uses 0.5. Alpha falls from 1 to 0.3.
    const double t = frames > 1 ? double(frame - 1) / (frames - 1) : 0.5;
    const double c = size / 2;
    const double alpha = 1 - 0.7 * t;
    DrawKit::glow(cr, c, c, c * (0.5 + 0.45 * t), color.lighter(0.4), alpha);
    cairo_push_group(cr);
    DrawKit::star(cr, c, c, c * (0.35 + 0.55 * t), c * (0.18 + 0.3 * t), 8, t);
    DrawKit::paint(cr, color.lighter(0.2), 3);
    for (int i = 0; i < 6; ++i) {
        // Six dots 60 degrees apart, turned by t radians, move out from 0.3c to 0.9c while their
        // radius shrinks from 5 to 3.
        const double a = i * M_PI / 3 + t;
        const double d = c * (0.3 + 0.6 * t);
        DrawKit::ellipse(cr, c + std::cos(a) * d, c + std::sin(a) * d, 3 + 2 * (1 - t), 3 + 2 * (1 - t));
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 1.5);
    }
    cairo_pattern_t* burst = cairo_pop_group(cr);
    cairo_set_source(cr, burst);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(burst);
}

// Small emblems circling a monster that the tower has marked.
void paintStatus(cairo_t* cr, const TowerLook& look, int frame, int frames, double size)
{
    const double c = size / 2;
    // Unlike paintHit, t stops short of 1. The last frame's angle is therefore never the same as
    // the first, and a loop shows no repeated frame.
    const double t = frames > 1 ? double(frame - 1) / frames : 0;
    DrawKit::ellipse(cr, c, c + c * 0.55, c * 0.7, c * 0.22);
    DrawKit::setColor(cr, TowerMotif::color(look.motif), 0.45);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // Three emblems 120 degrees apart ride an ellipse 0.6c wide and 0.2c tall, centred 0.45c
        // down.
        const double a = t * 2 * M_PI + i * 2 * M_PI / 3;
        TowerMotif::drawShot(cr, look.motif, c + std::cos(a) * c * 0.6, c * 0.45 + std::sin(a) * c * 0.2, c * 0.2, 1, t);
    }
}

void addShot(SheetLayout& sheet, const TowerLook& look, const std::string& name, int level, double phase, double scale)
{
    // Draws the shot at the picture centre with radius 13 times scale, so the anchor's smaller
    // frame uses 9.1.
    sheet.add(name, kShotSize, kShotSize, [look, level, phase, scale](cairo_t* cr, double w, double h) {
        TowerMotif::drawShot(cr, look.motif, w / 2, h / 2, 13 * scale, level, phase);
    });
}

void addFlashLightExtras(SheetLayout& sheet, const TowerLook& look)
{
    const Rgb light = Rgb::hex(0xfff27a);
    // Beam frames fill shot rows 4 to 6 (level + 3), three frames each. The outer band grows 4
    // pixels taller per level and 0.12 more opaque per frame.
    for (int level = 1; level <= 3; ++level) {
        for (int f = 1; f <= 3; ++f) {
            sheet.add(frameName(look.shotWord, level + 3, f), kShotSize, kShotSize,
                      [light, level, f](cairo_t* cr, double w, double h) {
                          DrawKit::roundedRect(cr, 0, h / 2 - 6 - 2 * level, w, 12 + 4 * level, 6);
                          DrawKit::setColor(cr, light, 0.55 + 0.12 * f);
                          cairo_fill(cr);
                          DrawKit::roundedRect(cr, 0, h / 2 - 2 - level, w, 4 + 2 * level, 2);
                          DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.9);
                          cairo_fill(cr);
                      });
        }
    }
    // Impact (row -2 and segment row 2 share one frame), flare (-4), segments (-1..-3).
    for (int row = 1; row <= 3; ++row) {
        for (int f = 1; f <= 3; ++f) {
            // Names take the form shotWord-RF.png, so row 2 frame 3 gives PFlashLight-23.png. The
            // star grows in size and point count with the row.
            sheet.add(look.shotWord + std::string("-") + std::to_string(row) + std::to_string(f) + ".png", kShotSize,
                      kShotSize, [light, row, f](cairo_t* cr, double w, double h) {
                          DrawKit::glow(cr, w / 2, h / 2, w / 2, light, 0.5 + 0.15 * f);
                          DrawKit::star(cr, w / 2, h / 2, 6 + 3 * row, 3 + row, 4 + row, f * 0.4);
                          DrawKit::paintFlat(cr, Rgb{1, 1, 0.9}, 1.5);
                      });
        }
    }
    // Four 80-pixel frames named -41 to -44, painted as hit bursts in the light colour.
    for (int f = 1; f <= 4; ++f) {
        sheet.add(look.shotWord + std::string("-4") + std::to_string(f) + ".png", kEffectSize, kEffectSize,
                  [light, f](cairo_t* cr, double w, double h) { paintHit(cr, light, f, 4, w); (void)h; });
    }
}

SheetLayout towerSheet(const TowerLook& look)
{
    SheetLayout sheet;
    // For example, Themes/Towers/TBottle-hd.
    sheet.path = std::string("Themes/Towers/") + look.sheet + "-hd";
    const std::string word = look.word;
    // Bases are named word-1L.png, so Bottle-11.png is level 1.
    for (int level = 1; level <= look.levels; ++level) {
        sheet.add(word + "-1" + std::to_string(level) + ".png", kTowerSize, kTowerSize,
                  [look, level](cairo_t* cr, double, double) { paintBase(cr, look, level); });
    }
    // Turret frames; the Parvel's towers add recoil frames after their fire frames.
    int turretFrames = look.fireFrames;
    // Kinds 64 and 65 take 8 and 6 frames instead of the table's 4. Kind 63 takes 3 although its
    // table value is 0.
    if (look.kind == 64)
        turretFrames = 8;
    if (look.kind == 65)
        turretFrames = 6;
    if (look.kind == 63)
        turretFrames = 3;
    // Kind 63 gets turret frames for level 1 only, named Random11.png to Random13.png.
    for (int level = 1; level <= (look.kind == 63 ? 1 : look.levels); ++level) {
        for (int f = 1; f <= turretFrames; ++f) {
            sheet.add(frameName(word, level, f), kTowerSize, kTowerSize, [look, level, f, turretFrames](cairo_t* cr, double, double) {
                paintTurret(cr, look, level, f, turretFrames);
            });
        }
    }
    // Kinds up to 63 get two build icons: 00 is drawn greyed as unaffordable and 01 in colour.
    if (look.kind <= 63) {
        sheet.add(word + "00.png", kTowerSize, kTowerSize, [look](cairo_t* cr, double, double) { paintIcon(cr, look, false); });
        sheet.add(word + "01.png", kTowerSize, kTowerSize, [look](cairo_t* cr, double, double) { paintIcon(cr, look, true); });
    }
    // Kind 63 returns here after an extra Chance00.png, so it gets no shot, hit or status
    // pictures.
    if (look.kind == 63) {
        sheet.add("Chance00.png", kTowerSize, kTowerSize, [look](cairo_t* cr, double, double) {
            DrawKit::glow(cr, 40, 40, 38, Rgb::hex(0xffe066), 0.8);
            TowerMotif::draw(cr, look.motif, 40, 40, 24, 1, 0.5);
        });
        return sheet;
    }
    // Kind 53 adds glow frames in turret rows 4 to 6, four per level. Each frame grows the glow
    // radius by 3.
    if (look.kind == 53) {
        for (int level = 1; level <= 3; ++level) {
            for (int f = 1; f <= 4; ++f) {
                const Rgb color = TowerMotif::color(look.motif);
                sheet.add(frameName(word, level + 3, f), kTowerSize, kTowerSize, [color, level, f](cairo_t* cr, double w, double h) {
                    DrawKit::glow(cr, w / 2, h / 2 - 6, 18 + 4 * level + 3 * f, color.lighter(0.5), 0.35 + 0.1 * f);
                });
            }
        }
    }
    const std::string shot = look.shotWord;
    // Shot rows 1 to 3, one per level, with phase (p-1)/shotFrames; four frames give 0, 0.25, 0.5
    // and 0.75.
    for (int level = 1; level <= 3; ++level) {
        for (int p = 1; p <= look.shotFrames; ++p)
            addShot(sheet, look, frameName(shot, level, p), level, double(p - 1) / look.shotFrames, 1.0);
        // Kind 61 adds a smaller frame at phase 0.5 with index 2. Its shotFrames is 1, so that
        // name is not already used.
        if (look.kind == 61)
            addShot(sheet, look, frameName(shot, level, 2), level, 0.5, 0.7);
        // Kinds 64 and 65 have one level, so they stop after shot row 1.
        if (look.kind == 64 || look.kind == 65)
            break;
    }
    const Rgb color = TowerMotif::color(look.motif);
    // Hit bursts go in row 0; kind 52's nine frames are PSun01.png to PSun09.png.
    for (int a = 1; a <= look.hitFrames; ++a) {
        sheet.add(frameName(shot, 0, a), kEffectSize, kEffectSize,
                  [color, a, look](cairo_t* cr, double w, double) { paintHit(cr, color, a, look.hitFrames, w); });
    }
    for (int b = 1; b <= look.statusFrames; ++b) {
        // Status frames are named shot-1N.png, for example PStar-11.png to PStar-16.png. Kind 56
        // has none, so its extra -1 row does not repeat these names.
        sheet.add(shot + "-1" + std::to_string(b) + ".png", kEffectSize, kEffectSize,
                  [look, b](cairo_t* cr, double w, double) { paintStatus(cr, look, b, look.statusFrames, w); });
    }
    if (look.kind == 56)
        addFlashLightExtras(sheet, look);
    if (look.kind == 54) {
        // A pale rounded panel for the ice fan, inset 12 pixels from the left and right and 10
        // from the top and bottom.
        sheet.add("PIceFan-101.png", kEffectSize, kEffectSize, [](cairo_t* cr, double w, double h) {
            DrawKit::roundedRect(cr, 12, 10, w - 24, h - 20, 12);
            DrawKit::setColor(cr, Rgb::hex(0xbfefff), 0.6);
            cairo_fill_preserve(cr);
            DrawKit::stroke(cr, Rgb::hex(0x5fb4d0), 3);
        });
    }
    return sheet;
}

} // namespace

void TowerArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // Sheets follow the kTowers order.
    for (const TowerLook& look : kTowers)
        sheets.push_back(towerSheet(look));
}

SheetLayout TowerArt::overview()
{
    SheetLayout sheet;
    sheet.path = "Review/Towers";
    // Each picture is labelled with the word, "L" and the level, and shows the base with the first
    // turret frame, drawn as one of one, so there is no squash.
    for (const TowerLook& look : kTowers) {
        for (int level = 1; level <= look.levels; ++level) {
            sheet.add(std::string(look.word) + " L" + std::to_string(level), kTowerSize, kTowerSize,
                      [look, level](cairo_t* cr, double, double) {
                          paintBase(cr, look, level);
                          paintTurret(cr, look, level, 1, 1);
                      });
        }
    }
    return sheet;
}
