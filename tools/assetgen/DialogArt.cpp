/*
 * Registers the frames of the dialog screens: the lucky wheel, the prop shop, the life dialogs,
 * the gem counter and the mission panel. Each frame is a name, a size and a painting lambda that
 * draws on a cairo context sized to that frame. addSheets fills two sheets of its own and pushes
 * them onto the list, then adds frames to sheets fetched by path through SheetLayout::named. The
 * small helpers (text, slot, lifeStar, tabTitle, candy, paintWheel) share the palette constants,
 * so a change there reaches every frame that uses them.
 */
#include "DialogArt.h"

#include "DrawKit.h"
#include "EffectArt.h"
#include "SheetLayout.h"
#include "UiKit.h"

#include <cmath>
#include <string>

namespace {

// Shared palette; kSlot is the dark fill behind digits and counts.
const Rgb kWhite{1, 1, 1};
const Rgb kBrown = Rgb::hex(0x7a4a1a);
const Rgb kGold = Rgb::hex(0xffd23f);
const Rgb kRed = Rgb::hex(0xe0474c);
const Rgb kGreen = Rgb::hex(0x5cc14a);
const Rgb kBlue = Rgb::hex(0x3d9be9);
const Rgb kSlot = Rgb::hex(0x5a3a1e);

// Prop kinds of EffectArt::propIcon.
enum { kSlowIcon = 0, kIceIcon = 1, kSpeedIcon = 2, kBloodIcon = 3, kBombIcon = 4 };

// Wraps DrawKit::outlinedText so that std::string labels and a white default fill can be passed.
void text(cairo_t* cr, const std::string& words, double cx, double cy, double size, const Rgb& fill = kWhite)
{
    DrawKit::outlinedText(cr, words.c_str(), cx, cy, size, fill);
}

// A dark rounded slot for digits or counts.
void slot(cairo_t* cr, double x, double y, double w, double h)
{
    // The radius is h / 2.5, so a 42-high slot gets 16.8, close to round ends.
    DrawKit::roundedRect(cr, x, y, w, h, h / 2.5);
    DrawKit::paintFlat(cr, kSlot, 3);
}

void lifeStar(cairo_t* cr, double cx, double cy, double r, const Rgb& color)
{
    // The inner radius is 0.46 of the outer one, and the first point starts at -pi/2, straight up.
    DrawKit::star(cr, cx, cy, r, r * 0.46, 5, -M_PI / 2);
    DrawKit::paint(cr, color, 4);
}

// An infinity sign over a heart, the unlimited-lives emblem.
void infinity(cairo_t* cr, double cx, double cy, double r)
{
    // A heart with its tip at cy + 0.9 r and its two lobes meeting at cy - 0.45 r.
    cairo_move_to(cr, cx, cy + r * 0.9);
    cairo_curve_to(cr, cx - r * 1.4, cy, cx - r * 0.7, cy - r * 1.1, cx, cy - r * 0.45);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.1, cx + r * 1.4, cy, cx, cy + r * 0.9);
    cairo_close_path(cr);
    DrawKit::paint(cr, kRed, 5);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.1);
    // The figure eight is drawn in unit coordinates and scaled: x runs to plus or minus 1.6 units
    // (0.67 r) and y to plus or minus 1.2 units (0.31 r).
    cairo_scale(cr, r * 0.42, r * 0.26);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 0.6, -1.2, 1.6, -1.2, 1.6, 0);
    cairo_curve_to(cr, 1.6, 1.2, 0.6, 1.2, 0, 0);
    cairo_curve_to(cr, -0.6, -1.2, -1.6, -1.2, -1.6, 0);
    cairo_curve_to(cr, -1.6, 1.2, -0.6, 1.2, 0, 0);
    // Restoring before the stroke keeps the r * 0.16 line from being squashed by the uneven scale.
    cairo_restore(cr);
    DrawKit::stroke(cr, kWhite, r * 0.16);
}

// A tab title: active ones bright, the others pale and lower.
void tabTitle(cairo_t* cr, double w, double h, const char* words, bool active)
{
    UiKit::tab(cr, w, h, active);
    // Inactive titles drop 3 pixels and take the pale fill.
    text(cr, words, w / 2, h / 2 + (active ? 0 : 3), h * 0.46, active ? kWhite : Rgb::hex(0xe8d8b8));
}

// A round candy button for the lucky wheel.
void candy(cairo_t* cr, double w, double h, const Rgb& color, bool pressed)
{
    // The pressed state moves the button down 3 and darkens it, and wheel_start shifts its label
    // by the same 3.
    UiKit::roundButton(cr, w / 2, h / 2 + (pressed ? 3 : 0), w / 2 - 6, pressed ? color.darker(0.85) : color);
}

void addLifeFrames(SheetLayout& sheet)
{
    // The slot spans x 205 to 303, so the colon at 254 sits on its centre between the two digit
    // groups.
    sheet.add("nolife_text.png", 560, 200, [](cairo_t* cr, double w, double h) {
        text(cr, "生命星用完了!", w / 2, 50, 44, kGold);
        text(cr, "下一颗星", 110, h - 61, 28, kBrown.lighter(0.9));
        slot(cr, 205, h - 82, 98, 42);
        text(cr, ":", 254, h - 62, 30, kWhite);
        lifeStar(cr, 360, h - 60, 26, kGold);
    });
    // These label frames hold words only at the medium button size; the disabled buy frame below
    // is the one that paints its own button body.
    sheet.add("nolife_get.png", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, [](cairo_t* cr, double w, double h) { text(cr, "买生命星", w / 2, h / 2 - 4, 36); });
    sheet.add("nolife_ask.png", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, [](cairo_t* cr, double w, double h) { text(cr, "无限生命", w / 2, h / 2 - 4, 36); });
    // Each tab title comes in active and disabled variants, so names such as
    // getlife_title_get_active.png and getlife_title_unlimited_disable.png share one size.
    for (bool active : {true, false}) {
        const std::string state = active ? "_active.png" : "_disable.png";
        sheet.add("getlife_title_get" + state, 200, 60,
                  [active](cairo_t* cr, double w, double h) { tabTitle(cr, w, h, "生命星", active); });
        sheet.add("getlife_title_unlimited" + state, 200, 60,
                  [active](cairo_t* cr, double w, double h) { tabTitle(cr, w, h, "无限生命", active); });
    }
    sheet.add("getlife_stone.png", 520, 150, [](cairo_t* cr, double, double h) {
        DrawKit::glow(cr, 110, h / 2, 80, Rgb::hex(0xfff2a0), 0.7);
        lifeStar(cr, 110, h / 2, 56, kGold);
        text(cr, "=", 210, h / 2, 50, kBrown);
        UiKit::gem(cr, 280, h / 2, 34);
        text(cr, "50", 370, h / 2, 56, kGold);
        text(cr, "一颗生命星", 440, h - 22, 24, kBrown.lighter(0.2));
    });
    sheet.add("getlife_get.png", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, [](cairo_t* cr, double w, double h) { text(cr, "购买", w / 2, h / 2 - 4, 40); });
    sheet.add("getlife_get_disable.png", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, [](cairo_t* cr, double w, double h) {
        UiKit::button(cr, w, h, Rgb::hex(0xa0a0a8), false);
        text(cr, "已满", w / 2, h / 2 - 4, 40, Rgb::hex(0xe8e8ee));
    });
    // Two variants of the same background: the plain one and the sale one with a ribbon and a
    // timer slot.
    for (bool sale : {false, true}) {
        // The size of the tab frame's parchment, centred on it; the frame's
        // own parchment is the page's board (a board of its own would cover
        // the close button). The words stand above the buy button, centred
        // at (557, 188); on sale the minutes and seconds stand at (222, 103)
        // and (268, 103) from its bottom left corner.
        sheet.add(sale ? "unlimited_bg_limited.png" : "unlimited_bg.png", 780, 506, [sale](cairo_t* cr, double, double h) {
            DrawKit::glow(cr, 200, 250, 150, Rgb::hex(0xfff2a0), 0.8);
            infinity(cr, 200, 250, 100);
            text(cr, "无限生命", 557, 160, 48, kRed);
            text(cr, "永远不用等待生命星!", 557, 225, 26, kBrown);
            if (sale) {
                UiKit::ribbon(cr, 20, 70, 200, 56, kRed);
                text(cr, "限时特价", 120, 96, 30);
                // The slot spans x 212 to 314, so the colon at 263 sits on its centre.
                slot(cr, 212, h - 139, 102, 42);
                text(cr, ":", 263, h - 118, 30);
            }
        });
    }
    // Narrow enough to stay beside the emblem.
    sheet.add("unlimited_buy.png", 150, 84, [](cairo_t* cr, double w, double h) {
        UiKit::button(cr, w, h, kGreen, false);
        text(cr, "立即购买", w / 2, h / 2 - 4, 30);
    });
    // The ribbon fills the whole frame, and the title sits 4 above its middle.
    sheet.add("unlimited_single_title.png", 420, 80, [](cairo_t* cr, double w, double h) {
        UiKit::ribbon(cr, 0, 0, w, h, kRed);
        text(cr, "无限生命", w / 2, h / 2 - 4, 40);
    });
}

// Which prize sits in which sector: turned clockwise by its angle, the wheel
// brings the prize under the pointer at the top.
struct Sector {
    int angle;
    const char* label;
    int icon; // propIcon kind, or -1 for gems
};
// Angles step by 45, so each of the 8 sectors owns one eighth of the wheel; prop prizes and gem
// counts alternate around it.
const Sector kSectors[] = {{0, "x2", kBombIcon},   {45, "66", -1},        {90, "x3", kIceIcon},
                           {135, "666", -1},        {180, "x3", kSlowIcon}, {225, "999", -1},
                           {270, "x6", kSpeedIcon}, {315, "1888", -1}};

// A ring of eight sectors around a hole where the start button and the
// prizes show.
void paintWheel(cairo_t* cr, double w, double h)
{
    // On the 400-wide wheel frame r is 194, so the ring of sectors runs from radius 112 to 194.
    const double cx = w / 2, cy = h / 2, r = w / 2 - 6, hole = 112;
    const Rgb colors[] = {Rgb::hex(0xffd23f), Rgb::hex(0x4fb6ff), Rgb::hex(0xff7a5c), Rgb::hex(0x6ad04a)};
    for (int i = 0; i < 8; ++i) {
        // Screen angle of the sector's centre: up, then counter-clockwise
        // by its angle.
        const double middle = -M_PI / 2 - kSectors[i].angle * M_PI / 180.0;
        // Each sector spans pi/8 on either side of its centre, so the 8 together close the ring.
        // The outer arc runs forward and the inner one backward so the outline closes. For example
        // the sector at 90 has its middle at -pi, on the left, and a quarter turn clockwise brings
        // it to the top.
        cairo_arc(cr, cx, cy, r, middle - M_PI / 8, middle + M_PI / 8);
        cairo_arc_negative(cr, cx, cy, hole, middle + M_PI / 8, middle - M_PI / 8);
        cairo_close_path(cr);
        // Colors cycle every four sectors, so opposite sectors (i and i + 4) share a color.
        DrawKit::paintFlat(cr, colors[i % 4], 4);
    }
    for (int i = 0; i < 8; ++i) {
        const double middle = -M_PI / 2 - kSectors[i].angle * M_PI / 180.0;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Rotating by middle + pi/2 turns local up toward the sector's centre, so the icon at 0.82
        // r and the label at 0.64 r sit along its radius, reading outward.
        cairo_rotate(cr, middle + M_PI / 2);
        if (kSectors[i].icon < 0)
            UiKit::gem(cr, 0, -r * 0.82, r * 0.1);
        else
            EffectArt::propIcon(cr, kSectors[i].icon, 0, -r * 0.82, r * 0.11);
        text(cr, kSectors[i].label, 0, -r * 0.64, r * 0.11);
        cairo_restore(cr);
    }
    // Both outlines are drawn last so they cover the sector edges.
    for (double ring : {r, hole}) {
        DrawKit::ellipse(cr, cx, cy, ring, ring);
        DrawKit::stroke(cr, DrawKit::ink(), 6);
    }
}

void prizeCard(cairo_t* cr, double w, double h)
{
    DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.9);
}

void addWheelSheet(std::vector<SheetLayout>& sheets)
{
    SheetLayout sheet;
    sheet.path = "Themes/LevelSelect/Roulette-hd";
    sheet.add("wheel_share.png", 100, 100, [](cairo_t* cr, double w, double h) {
        candy(cr, w, h, Rgb::hex(0xf59a23), false);
        text(cr, "分享", w / 2, h / 2, 28);
    });
    sheet.add("wheel_mainbg.png", 480, 480, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
        DrawKit::paint(cr, Rgb::hex(0xd04a8a), 6);
    });
    for (int n = 1; n <= 2; ++n) {
        // Sixteen bulbs every pi/8 and 18 in from the edge; frame 1 lights the odd-numbered bulbs
        // and frame 2 the even ones, so the two frames are complements.
        sheet.add("wheel_shine_" + std::to_string(n) + ".png", 480, 480, [n](cairo_t* cr, double w, double h) {
            for (int i = 0; i < 16; ++i) {
                const double a = i * M_PI / 8;
                const bool lit = (i + n) % 2 == 0;
                const double x = w / 2 + std::cos(a) * (w / 2 - 18), y = h / 2 + std::sin(a) * (h / 2 - 18);
                if (lit)
                    DrawKit::glow(cr, x, y, 16, Rgb::hex(0xfff6b0), 0.9);
                DrawKit::ellipse(cr, x, y, 8, 8);
                DrawKit::paintFlat(cr, lit ? Rgb::hex(0xfff6b0) : Rgb::hex(0xb08050), 2);
            }
        });
    }
    sheet.add("wheel_thewheel.png", 400, 400, paintWheel);
    sheet.add("wheel_spin.png", 400, 400, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 8; ++i) {
            cairo_move_to(cr, w / 2, h / 2);
            // Eight pale wedges, each pi/10 wide, start every pi/4.
            cairo_arc(cr, w / 2, h / 2, w / 2 - 8, i * M_PI / 4, i * M_PI / 4 + M_PI / 10);
            cairo_close_path(cr);
            DrawKit::setColor(cr, kWhite, 0.35);
            cairo_fill(cr);
        }
    });
    sheet.add("wheel_start_bg.png", 236, 236, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
        DrawKit::paint(cr, Rgb::hex(0xc07a3c), 5);
    });
    for (bool pressed : {false, true}) {
        sheet.add(pressed ? "wheel_start_pressed.png" : "wheel_start_normal.png", 128, 128,
                  [pressed](cairo_t* cr, double w, double h) {
                      candy(cr, w, h, kRed, pressed);
                      text(cr, "开始", w / 2, h / 2 + (pressed ? 3 : 0), 36);
                  });
    }
    // A tag below the start button on the hub.
    sheet.add("wheel_start_first.png", 236, 236, [](cairo_t* cr, double w, double h) {
        // A 104 by 44 tag, centred across the frame, its bottom 18 above the frame's bottom.
        DrawKit::roundedRect(cr, w / 2 - 52, h - 62, 104, 44, 18);
        DrawKit::paintFlat(cr, kGreen, 3);
        text(cr, "免费", w / 2, h - 40, 28);
    });
    sheet.add("wheel_mainframe.png", 440, 480, [](cairo_t* cr, double w, double h) {
        // The ring is centred 20 below the middle, leaving the top for the pointer triangle, which
        // runs from y 8 down to 70.
        DrawKit::ellipse(cr, w / 2, h / 2 + 20, 210, 210);
        DrawKit::stroke(cr, DrawKit::ink(), 20);
        DrawKit::ellipse(cr, w / 2, h / 2 + 20, 210, 210);
        DrawKit::stroke(cr, kGold, 12);
        cairo_move_to(cr, w / 2 - 26, 8);
        cairo_line_to(cr, w / 2 + 26, 8);
        cairo_line_to(cr, w / 2, 70);
        cairo_close_path(cr);
        DrawKit::paint(cr, kRed, 4);
    });
    sheet.add("wheel_win_bg.png", 232, 232, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
        DrawKit::paint(cr, Rgb::hex(0x7a3ab8), 5);
        DrawKit::glow(cr, w / 2, h / 2, w / 2 - 12, Rgb::hex(0xfff2a0), 0.8);
    });
    sheet.add("wheel_win_wait.png", 200, 80, [](cairo_t* cr, double w, double h) { text(cr, "好运来!", w / 2, h / 2, 40, kGold); });
    // Three gems above the middle; the count frames below hold only the text, centred 38 below the
    // middle.
    sheet.add("wheel_win_stone.png", 200, 180, [](cairo_t* cr, double w, double h) {
        prizeCard(cr, w, h);
        UiKit::gem(cr, w / 2 - 36, h / 2 - 20, 26);
        UiKit::gem(cr, w / 2 + 36, h / 2 - 20, 26);
        UiKit::gem(cr, w / 2, h / 2 - 38, 32);
    });
    for (int gems : {1888, 999, 666, 66}) {
        sheet.add("wheel_win_stone_" + std::to_string(gems) + ".png", 200, 180, [gems](cairo_t* cr, double w, double h) {
            text(cr, "x" + std::to_string(gems), w / 2, h / 2 + 38, 40, kGold);
        });
    }
    // The counts match the wheel labels in kSectors: bomb x2, speed x6, ice x3, slow x3.
    const struct {
        const char* name;
        int icon;
        int count;
    } props[] = {{"wheel_win_bomb.png", kBombIcon, 2},
                 {"wheel_win_speed.png", kSpeedIcon, 6},
                 {"wheel_win_ice.png", kIceIcon, 3},
                 {"wheel_win_slow.png", kSlowIcon, 3}};
    for (const auto& prop : props) {
        sheet.add(prop.name, 200, 180, [icon = prop.icon, count = prop.count](cairo_t* cr, double w, double h) {
            prizeCard(cr, w, h);
            EffectArt::propIcon(cr, icon, w / 2, h / 2 - 20, 44);
            text(cr, "x" + std::to_string(count), w / 2, h / 2 + 46, 40, kGold);
        });
    }
    sheet.add("wheel_bigwin_bg.png", 1136, 640, [](cairo_t* cr, double w, double h) {
        // Twenty-four rays, each pi/24 wide, every pi/12; the radius w (1136) reaches past the
        // corners, which lie about 652 from the centre.
        for (int i = 0; i < 24; ++i) {
            const double a = i * M_PI / 12;
            cairo_move_to(cr, w / 2, h / 2);
            cairo_arc(cr, w / 2, h / 2, w, a, a + M_PI / 24);
            cairo_close_path(cr);
            DrawKit::setColor(cr, Rgb::hex(0xffd23f), 0.45);
            cairo_fill(cr);
        }
    });
    // The finished sheet is moved onto the list; nothing else refers to the local one.
    sheets.push_back(std::move(sheet));
}

void addPropSheet(std::vector<SheetLayout>& sheets)
{
    SheetLayout sheet;
    sheet.path = "Themes/LevelSelect/StoneToProp-hd";
    sheet.add("getprop_title.png", 300, 64, [](cairo_t* cr, double w, double h) { text(cr, "购买道具", w / 2, h / 2, 40); });
    sheet.add("getprop_stone.png", 300, 220, [](cairo_t* cr, double w, double h) {
        UiKit::card(cr, 6, 6, w - 12, h - 12, Rgb::hex(0xf6dfae));
        DrawKit::glow(cr, w / 2, h / 2, h / 2 - 8, Rgb::hex(0xfff2a0), 0.8);
    });
    // Centred 104 up the frame, below the separator at 152: 76 high, its top
    // clears the line by as much as the life dialog's buy button does.
    sheet.add("getprop_get.png", 260, 76, [](cairo_t* cr, double w, double h) {
        UiKit::button(cr, w, h, kGreen, false);
        text(cr, "购买", w / 2, h / 2 - 4, 40);
    });
    // Each prop gives two frames, an icon and a name with its gem price, so five props add ten
    // frames.
    const struct {
        const char* key;
        int icon;
        const char* name;
        int price;
    } props[] = {{"bomb", kBombIcon, "炸弹", 50},
                 {"blood", kBloodIcon, "回血", 50},
                 {"speed", kSpeedIcon, "加速", 10},
                 {"ice", kIceIcon, "冰冻", 25},
                 {"slow", kSlowIcon, "减速", 25}};
    for (const auto& prop : props) {
        // The icon's size is 0.36 of the frame width, 64.8 on a 180-wide frame.
        sheet.add(std::string("getprop_") + prop.key + ".png", 180, 180, [icon = prop.icon](cairo_t* cr, double w, double h) {
            EffectArt::propIcon(cr, icon, w / 2, h / 2, w * 0.36);
        });
        sheet.add(std::string("getprop_name_") + prop.key + ".png", 150, 70,
                  [name = std::string(prop.name), price = prop.price](cairo_t* cr, double w, double h) {
                      text(cr, name, w / 2, 20, 28, kBrown.lighter(0.1));
                      UiKit::gem(cr, 40, h - 20, 12);
                      text(cr, std::to_string(price), 90, h - 20, 24, kGold);
                  });
    }
    sheets.push_back(std::move(sheet));
}

void addCounterFrames(SheetLayout& common)
{
    // These frames go onto the common sheet passed in, beside the frames it already holds.
    common.add("stone_add.png", 60, 60, [](cairo_t* cr, double w, double h) {
        UiKit::roundButton(cr, w / 2, h / 2, w / 2 - 5, kGreen);
        text(cr, "+", w / 2, h / 2 - 2, 40);
    });
    common.add("stone_amountbg.png", 170, 48, [](cairo_t* cr, double w, double h) {
        slot(cr, 4, 4, w - 8, h - 8);
        UiKit::gem(cr, 26, h / 2, 16);
    });
    common.add("stone_bg.png", 190, 60, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 6, w - 8, h - 12, 20);
        DrawKit::paint(cr, UiKit::wood(), 4);
        slot(cr, 12, 12, w - 50, h - 24);
    });
}

void addMissionPanelFrames(SheetLayout& common)
{
    common.add("ingame_title_mission.png", 300, 64, [](cairo_t* cr, double w, double h) { text(cr, "关卡任务", w / 2, h / 2, 40); });
    common.add("ingame_stagenum_bg.png", 100, 150, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 6, 6);
        cairo_line_to(cr, w - 6, 6);
        cairo_line_to(cr, w - 6, h - 30);
        cairo_line_to(cr, w / 2, h - 6);
        cairo_line_to(cr, 6, h - 30);
        cairo_close_path(cr);
        DrawKit::paint(cr, kBlue, 4);
        slot(cr, 14, 14, w - 28, 38);
        text(cr, "关卡", w / 2, 96, 26);
    });
    // Rows one width apart from x 183: the middle row on the frame's centre (412).
    common.add("ingame_mission_infobg.png", 229, 300, [](cairo_t* cr, double w, double h) {
        UiKit::card(cr, 6, 6, w - 12, h - 12, Rgb::hex(0xf6dfae));
    });
    common.add("ingame_mission_resultbg.png", 220, 124, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 8, 6, w - 16, h - 12, 16);
        DrawKit::paintFlat(cr, kSlot.lighter(0.15), 3);
    });
    common.add("ingame_mission_checked.png", 220, 124, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 8, 6, w - 16, h - 12, 16);
        DrawKit::paintFlat(cr, kGreen, 4);
        text(cr, "完成", w / 2, h / 2, 44);
    });
    common.add("ingame_mission_lose.png", 220, 124, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 8, 6, w - 16, h - 12, 16);
        DrawKit::paintFlat(cr, kRed, 4);
        text(cr, "失败", w / 2, h / 2, 44);
    });
    common.add("ingame_mission_tower.png", 44, 44, [](cairo_t* cr, double w, double h) {
        // The 44-square mission icons draw at fixed sizes, so they only fit the size given here.
        DrawKit::roundedRect(cr, w * 0.25, h * 0.3, w * 0.5, h * 0.6, 6);
        DrawKit::paint(cr, Rgb::hex(0x9a9aa8), 3);
        DrawKit::ellipse(cr, w / 2, h * 0.3, w * 0.22, h * 0.18);
        DrawKit::paint(cr, kBlue, 3);
    });
    common.add("ingame_mission_monster.png", 44, 44, [](cairo_t* cr, double w, double h) {
        DrawKit::blob(cr, w / 2, h / 2, w * 0.4, h * 0.36, 0.1, 5, 0);
        DrawKit::paint(cr, Rgb::hex(0x8a6fb8), 3);
        DrawKit::eye(cr, w * 0.4, h * 0.45, 5);
        DrawKit::eye(cr, w * 0.6, h * 0.45, 5);
    });
    common.add("ingame_mission_target.png", 44, 44, [](cairo_t* cr, double w, double h) {
        // Largest ring first so each smaller one covers the middle of the last: red, white, red.
        for (double r : {18.0, 11.0, 4.0}) {
            DrawKit::ellipse(cr, w / 2, h / 2, r, r);
            DrawKit::paintFlat(cr, r == 11.0 ? kWhite : kRed, 2);
        }
    });
    common.add("ingame_mission_money.png", 44, 44, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, 17, 17);
        DrawKit::paint(cr, kGold, 3);
        text(cr, "$", w / 2, h / 2, 22, Rgb::hex(0xb07a10));
    });
    common.add("ingame_mission_time.png", 44, 44, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, 17, 17);
        DrawKit::paint(cr, kWhite, 3);
        cairo_move_to(cr, w / 2, h / 2 - 11);
        cairo_line_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + 8, h / 2 + 4);
        DrawKit::stroke(cr, DrawKit::ink(), 3);
    });
    common.add("ingame_mission_time_sep.png", 14, 30, [](cairo_t* cr, double w, double h) { text(cr, ":", w / 2, h / 2, 26); });
    common.add("ingame_mission_time_sprit.png", 18, 30, [](cairo_t* cr, double w, double h) { text(cr, "/", w / 2, h / 2, 26); });
    common.add("ingame_stone.png", 160, 60, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 6, w - 8, h - 12, (h - 12) / 2);
        DrawKit::paintFlat(cr, kSlot, 3);
        UiKit::gem(cr, 30, h / 2, 16);
    });
    // Four frames, +5 to +30, each holding only its number at x 96 on a 160-wide frame.
    for (int reward : {5, 10, 20, 30}) {
        common.add("ingame_mission_add" + std::to_string(reward) + ".png", 160, 60, [reward](cairo_t* cr, double, double h) {
            text(cr, "+" + std::to_string(reward), 96, h / 2, 32, kGold);
        });
    }
}

} // namespace

// The two own sheets are pushed first; the life frames then go to the level select sheet, and the
// counter and mission frames go to the same Common01-hd sheet, counters first.
void DialogArt::addSheets(std::vector<SheetLayout>& sheets)
{
    addWheelSheet(sheets);
    addPropSheet(sheets);
    addLifeFrames(SheetLayout::named(sheets, "Themes/LevelSelect/LevelSel02-hd"));
    addCounterFrames(SheetLayout::named(sheets, "Themes/Items/Common01-hd"));
    addMissionPanelFrames(SheetLayout::named(sheets, "Themes/Items/Common01-hd"));
}
