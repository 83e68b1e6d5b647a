/*
 * Draws the battle's panels, popups and icons with cairo through DrawKit and EffectArt. Each
 * picture is registered on a SheetLayout as a name, a size and a drawing lambda that receives the
 * context and that width and height. addSheets first appends new sheets for the result screens,
 * the tutorial and the prize and mode popups. It then adds frames to three sheets it looks up by
 * path, so those sheets must already be in the list. Shared helpers give every picture one look: a
 * wooden board, flat insets, ray backgrounds, cups, gems and tower badges.
 */
#include "BattleDialogArt.h"

#include "DrawKit.h"
#include "EffectArt.h"
#include "SheetLayout.h"
#include "levels/LevelRows.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The palette reused across the pictures: Rgb::hex takes a 0xRRGGBB value, and kWhite sets its
// three channels to 1 directly.
const Rgb kWood = Rgb::hex(0xc98a4b);
const Rgb kCream = Rgb::hex(0xfff4d6);
const Rgb kGold = Rgb::hex(0xffd23f);
const Rgb kWhite{1, 1, 1};
const Rgb kSky = Rgb::hex(0x4fb6ff);
const Rgb kRed = Rgb::hex(0xe0474c);
const Rgb kGreen = Rgb::hex(0x6ad04a);

// Every caption goes through DrawKit::outlinedText at (cx, cy), and the fill defaults to white.
void text(cairo_t* cr, const std::string& words, double cx, double cy, double size, const Rgb& fill = kWhite)
{
    DrawKit::outlinedText(cr, words.c_str(), cx, cy, size, fill);
}

// The shared board: a rounded wooden plank with a cream inset.
void board(cairo_t* cr, double x, double y, double w, double h)
{
    DrawKit::roundedRect(cr, x, y, w, h, 28);
    DrawKit::paintPanel(cr, kWood, 5);
    // The inset is drawn after the plank, so it covers the plank's middle. It stands 18 in from
    // every side, hence w - 36 and h - 36.
    DrawKit::roundedRect(cr, x + 18, y + 18, w - 36, h - 36, 18);
    DrawKit::paintFlat(cr, kCream, 3);
}

// A flat rounded panel in the given colour with a fixed corner radius of 16. It backs pictures and
// panels that sit inside boards.
void inset(cairo_t* cr, double x, double y, double w, double h, const Rgb& color)
{
    DrawKit::roundedRect(cr, x, y, w, h, 16);
    DrawKit::paintFlat(cr, color, 3);
}

void rays(cairo_t* cr, double w, double h, const Rgb& back, const Rgb& ray)
{
    DrawKit::setColor(cr, back);
    cairo_paint(cr);
    // Paints the whole surface in back, then builds 24 wedges, one every π/12, each 0.14 radians
    // wide. The tips reach w from the centre, which passes every corner whenever h ≤ w. All wedges
    // share one path and are filled once with ray at 35% alpha.
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + std::cos(a - 0.07) * w, h / 2 + std::sin(a - 0.07) * w);
        cairo_line_to(cr, w / 2 + std::cos(a + 0.07) * w, h / 2 + std::sin(a + 0.07) * w);
        cairo_close_path(cr);
    }
    DrawKit::setColor(cr, ray, 0.35);
    cairo_fill(cr);
}

void gem(cairo_t* cr, double cx, double cy, double r)
{
    // A four-point kite: the top at cy - r, the shoulders 0.85 r to either side a quarter r above
    // the centre, and the bottom at cy + r. It is always filled in the same light blue.
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r * 0.85, cy - r * 0.25);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r * 0.85, cy - r * 0.25);
    cairo_close_path(cr);
    DrawKit::paint(cr, Rgb::hex(0x4fd8ff), 3);
}

void cup(cairo_t* cr, double w, double h, const Rgb& metal, bool star)
{
    const double cx = w / 2;
    // The outline runs from the rim's left end to its right end, and the bowl curves down to the
    // stem at 0.62 h. The stem reaches 0.76 h, the foot widens to ±0.22 w at 0.86 h, and the path
    // then mirrors back up. Every coordinate is a fraction of w or h, so the cup scales with its
    // frame (124 or 140 square).
    cairo_move_to(cr, cx - w * 0.32, h * 0.14);
    cairo_line_to(cr, cx + w * 0.32, h * 0.14);
    cairo_curve_to(cr, cx + w * 0.32, h * 0.5, cx + w * 0.15, h * 0.6, cx + w * 0.08, h * 0.62);
    cairo_line_to(cr, cx + w * 0.08, h * 0.76);
    cairo_line_to(cr, cx + w * 0.22, h * 0.86);
    cairo_line_to(cr, cx - w * 0.22, h * 0.86);
    cairo_line_to(cr, cx - w * 0.08, h * 0.76);
    cairo_line_to(cr, cx - w * 0.08, h * 0.62);
    cairo_curve_to(cr, cx - w * 0.15, h * 0.6, cx - w * 0.32, h * 0.5, cx - w * 0.32, h * 0.14);
    cairo_close_path(cr);
    DrawKit::paint(cr, metal, 5);
    // Each handle ring is stroked twice on the same circle, first 9 wide in ink and then 5 wide in
    // metal. This leaves a 2-unit dark edge on both sides of the metal.
    for (int side : {-1, 1}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + side * w * 0.34, h * 0.3, w * 0.1, 0, 2 * M_PI);
        DrawKit::stroke(cr, DrawKit::ink(), 9);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + side * w * 0.34, h * 0.3, w * 0.1, 0, 2 * M_PI);
        DrawKit::stroke(cr, metal, 5);
    }
    // Only the mission cup passes star = true. The plain gold, silver and wood cups skip it.
    if (star) {
        DrawKit::star(cr, cx, h * 0.35, w * 0.14, w * 0.06, 5, -M_PI / 2);
        DrawKit::paintFlat(cr, kWhite, 2);
    }
}

// A button face: a rounded pill in a colour with a darker rim.
void buttonFace(cairo_t* cr, double w, double h, const Rgb& color)
{
    // The corner radius is (h - 10) / 2.5 rather than half the inner height. For the 100-high
    // pause button this gives 36 against an inner height of 90.
    DrawKit::roundedRect(cr, 5, 5, w - 10, h - 10, (h - 10) / 2.5);
    DrawKit::paint(cr, color, 5);
}

// The three tower tables are parallel, with 14 entries each. Entry i of kTowerKeys, kTowerNames
// and kTowerColours describes the same tower, so a new tower must go into all three at the same
// position.
const char* const kTowerKeys[] = {"tbottle", "tshit",  "tstar",   "tsun",  "tball", "ticefan", "tmoon",
                                  "tflashght", "tarrow", "trocket", "tplane", "tfish", "tanchor", "tcuttle"};
const char* const kTowerNames[] = {"瓶子塔", "便便塔", "星星塔", "太阳塔", "弹球塔", "冰扇塔", "月亮塔",
                                   "闪电塔", "弓箭塔", "火箭塔", "飞机塔", "鱼雷塔", "船锚塔", "墨鱼塔"};
const uint32_t kTowerColours[] = {0x6ad04a, 0x9b6b3a, 0xffd23f, 0xff8a2b, 0xe0474c, 0x7fd8ff, 0xb39cff,
                                  0x4f8cff, 0x8fbf4a, 0xff5f5f, 0x7fa8c8, 0x3fc8b0, 0x8a8a9a, 0x6a4fb8};

// Turns a level row's tower kind into a display name. Kinds 49 to 62 index kTowerNames from zero,
// so kind 51 gives kTowerNames[2]. Kind 66 has its own wording, and every other kind falls back to
// a generic word.
std::string towerName(int kind)
{
    if (kind == 66)
        return "任意炮塔";
    if (kind >= 49 && kind <= 62)
        return kTowerNames[kind - 49];
    return "炮塔";
}

// A turret on a round base in the tower's colour.
void towerBadge(cairo_t* cr, double w, double h, int index)
{
    // index reads kTowerColours directly, so it must lie in 0 to 13. The head uses the body colour
    // lightened by 0.3 and carries two eyes 0.14 w apart.
    const Rgb colour = Rgb::hex(kTowerColours[index]);
    DrawKit::ellipse(cr, w / 2, h * 0.72, w * 0.34, h * 0.14);
    DrawKit::paint(cr, Rgb::hex(0x9a9aa8), 4);
    DrawKit::roundedRect(cr, w * 0.3, h * 0.3, w * 0.4, h * 0.42, 16);
    DrawKit::paint(cr, colour, 4);
    DrawKit::ellipse(cr, w / 2, h * 0.3, w * 0.24, h * 0.18);
    DrawKit::paint(cr, colour.lighter(0.3), 4);
    DrawKit::eye(cr, w * 0.43, h * 0.3, w * 0.05);
    DrawKit::eye(cr, w * 0.57, h * 0.3, w * 0.05);
}

// Two lines at most, broken near the middle of the text.
std::string wrapped(const std::string& words, size_t perLine)
{
    // Counts UTF-8 characters; breaks only between characters.
    std::vector<size_t> starts;
    // A byte starts a character unless its top two bits are 10, the UTF-8 continuation pattern.
    // starts therefore holds one byte offset per character.
    for (size_t i = 0; i < words.size(); ++i)
        if ((static_cast<unsigned char>(words[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    // A text of perLine characters or fewer comes back unchanged, without a line break.
    if (starts.size() <= perLine)
        return words;
    // The break falls before character (n + 1) / 2, so the first line gets the longer half or an
    // equal one. Ten characters with perLine 7 cut at starts[5] into 5 and 5, and nine characters
    // cut at starts[5] into 5 and 4.
    const size_t cut = starts[(starts.size() + 1) / 2];
    return words.substr(0, cut) + "\n" + words.substr(cut);
}

std::string missionText(const MissionRow& row)
{
    // The caption is built in a 160-byte buffer, and snprintf cuts anything longer. target is the
    // absolute value because on type 1 the sign only chooses the wording.
    char line[160];
    const int target = std::abs(row.target);
    // Only timed rows whose timeLimit is under 6000 get a prefix. Otherwise limit stays empty, and
    // the %s in types 3 to 5 prints nothing.
    const bool timed = row.timed && row.timeLimit < 6000.0f;
    std::string limit;
    if (timed) {
        // The int cast drops the fraction, so a limit of 90.5 prints as 90.
        std::snprintf(line, sizeof line, "%d秒内", static_cast<int>(row.timeLimit));
        limit = line;
    }
    switch (row.type) {
    case 1:
        // Type 1 has two sentences. A negative target such as -3 picks the upgrade sentence with
        // the count 3. A positive target prints target - 1, so 4 shows as 3.
        if (row.target < 0)
            std::snprintf(line, sizeof line, "把%d座%s升到顶级", target, towerName(row.towerKind).c_str());
        else
            std::snprintf(line, sizeof line, "%s最多建%d座", towerName(row.towerKind).c_str(), target - 1);
        return line;
    case 2:
        std::snprintf(line, sizeof line, "用%s消灭%d只怪物", towerName(row.towerKind).c_str(), target);
        return line;
    case 3:
        std::snprintf(line, sizeof line, "%s找出%d座隐藏炮塔", limit.c_str(), target);
        return line;
    case 4:
        // listText may be null, so it is tested before the search. A list containing "DB" switches
        // type 4 to a sentence that has no count.
        if (row.listText && std::string(row.listText).find("DB") != std::string::npos)
            std::snprintf(line, sizeof line, "%s摧毁大门", limit.c_str());
        else
            std::snprintf(line, sizeof line, "%s清除%d个指定道具", limit.c_str(), target);
        return line;
    case 5:
        std::snprintf(line, sizeof line, "%s收集%d金币", limit.c_str(), target);
        return line;
    // Unknown types get a generic caption instead of an empty frame.
    default:
        return "完成任务";
    }
}

// The result panels' information pills: the numbers on them stand 54 above
// the picture's bottom, so the pill is centred there with room around it.
constexpr int kPillHeight = 108;

void infoPill(cairo_t* cr, double w, double h, const Rgb& colour)
{
    // The pill is 68 tall and centred on h / 2. In a kPillHeight frame that is 54, so 20 is left
    // above and below (54 - 34 = 20).
    DrawKit::roundedRect(cr, 4, h / 2 - 34, w - 8, 68, 30);
    DrawKit::paintPanel(cr, colour, 4);
}

void addResultSheets(std::vector<SheetLayout>& sheets)
{
    // Builds two sheets in turn and moves each one into the list only after all its frames are
    // added.
    SheetLayout sheet;
    sheet.path = "Themes/scene/gameover";
    sheet.add("win_bg.png", 1136, 640, [](cairo_t* cr, double w, double h) {
        rays(cr, w, h, Rgb::hex(0x3a8fd8), Rgb::hex(0xfff2a0));
    });
    sheet.add("lose_bg.png", 1136, 640, [](cairo_t* cr, double w, double h) {
        rays(cr, w, h, Rgb::hex(0x4a4f66), Rgb::hex(0x8a90aa));
    });
    // The board leaves 118 on both sides and 56 at the top, but only 40 at the bottom, because h -
    // 96 splits as 56 + 40.
    sheet.add("winlose_bg.png", 1136, 640, [](cairo_t* cr, double w, double h) { board(cr, 118, 56, w - 236, h - 96); });
    // The titles are ribbons with a gap in the middle, where the cup or the
    // tombstone stands.
    auto ribbon = [&](const char* name, const char* left, const char* right, const Rgb& colour, const Rgb& ink) {
        // [=] copies left, right, colour and ink into the drawing, so the drawing no longer refers
        // to ribbon's parameters once ribbon has returned.
        sheet.add(name, 440, 76, [=](cairo_t* cr, double w, double h) {
            DrawKit::roundedRect(cr, 6, 6, w - 12, h - 12, 28);
            DrawKit::paintPanel(cr, colour, 5);
            text(cr, left, w * 0.2, h / 2, 44, ink);
            text(cr, right, w * 0.8, h / 2, 44, ink);
        });
    };
    // Each half of the title is one character, placed at 0.2 and 0.8 of the 440 width, that is at
    // x 88 and x 352.
    ribbon("win_title.png", "胜", "利", kRed, kGold);
    ribbon("lose_title.png", "失", "败", Rgb::hex(0x6a6f86), kWhite);
    sheet.add("winlose_winover.png", 880, 280, [](cairo_t* cr, double w, double h) {
        inset(cr, 4, 4, w - 8, h - 8, Rgb::hex(0xf3ddb0));
        // Around the level number at (442, 156) from the bottom left.
        text(cr, "第", 442 - 56, h - 156, 30, Rgb::hex(0x7a4a1a));
        // h - 156 turns the bottom-left position into cairo's top-down y, which is 124 in this
        // 280-high frame. Each word stands 56 to one side of x 442.
        text(cr, "关", 442 + 56, h - 156, 30, Rgb::hex(0x7a4a1a));
    });
    // Tall enough to hold the information pill at its top and the tip at its bottom.
    sheet.add("winlose_loseover.png", 780, 250, [](cairo_t* cr, double w, double h) {
        inset(cr, 4, 4, w - 8, h - 8, Rgb::hex(0xe8d8c0));
    });
    sheet.add("win_checked.png", 84, 84, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 5, h / 2 - 5);
        // The disc is filled at 85% alpha. A white ring is then stroked 7 inside its edge, at
        // radius w/2 - 12 against the disc's w/2 - 5.
        DrawKit::setColor(cr, kRed, 0.85);
        cairo_fill(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, w / 2, h / 2, w / 2 - 12, 0, 2 * M_PI);
        DrawKit::stroke(cr, kWhite, 3);
        text(cr, "完成", w / 2, h / 2, 24);
    });
    // The frame is kPillHeight high so that infoPill centres the pill 54 above the bottom. The
    // caption and the gem sit side by side at x 150 and x 280.
    sheet.add("win_getstone.png", 440, kPillHeight, [](cairo_t* cr, double w, double h) {
        infoPill(cr, w, h, Rgb::hex(0x5a7fd8));
        text(cr, "获得宝石", 150, h / 2, 34);
        gem(cr, 280, h / 2, 24);
    });
    sheet.add("winlose_shine.png", 200, 200, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.9);
        // Eight long, thin points over a soft glow, all painted white.
        DrawKit::star(cr, w / 2, h / 2, w * 0.45, w * 0.08, 8, 0);
        DrawKit::paintFlat(cr, kWhite, 0);
    });
    const char* const tips[] = {"小提示:升级炮塔比多建炮塔更划算", "小提示:清除道具能发现隐藏炮塔",
                                "小提示:点击怪物可以集中火力",    "小提示:冰冻道具能让怪物停下",
                                "小提示:把炮塔建在路口最有效",    "小提示:完成任务可以获得宝石",
                                "小提示:加速按钮让战斗更快"};
    // The seven tips become lose_tip_1.png to lose_tip_7.png, so the loop bound must match the
    // array's length.
    for (int i = 0; i < 7; ++i) {
        sheet.add("lose_tip_" + std::to_string(i + 1) + ".png", 700, 56,
                  [words = std::string(tips[i])](cairo_t* cr, double w, double h) {
                      text(cr, words, w / 2, h / 2, 30, Rgb::hex(0x7a4a1a));
                  });
    }
    // Each call copies words into its own lambda, so lose_boss and lose_gate keep separate
    // captions in the same grey pill.
    auto loseInfo = [&](const char* name, std::string words) {
        sheet.add(name, 440, kPillHeight, [words](cairo_t* cr, double w, double h) {
            infoPill(cr, w, h, Rgb::hex(0x6a6f86));
            text(cr, words, w / 2, h / 2, 32);
        });
    };
    loseInfo("lose_boss.png", "时间到了!");
    loseInfo("lose_gate.png", "大门没有攻破!");
    // The wave labels stand at x 238 (reached) and 314 (all), clear of the
    // tombstone above the panel's middle.
    sheet.add("lose_adv.png", 380, kPillHeight, [](cairo_t* cr, double w, double h) {
        infoPill(cr, w, h, Rgb::hex(0x6a6f86));
        // The slash at 276 falls between the reached and total labels, and the unit word at 356
        // stands past both.
        text(cr, "坚持到", 112, h / 2, 32);
        text(cr, "/", 276, h / 2, 34);
        text(cr, "波", 356, h / 2, 26);
    });
    sheet.add("lose_rip.png", 66, 78, [](cairo_t* cr, double w, double h) {
        // A tombstone: straight sides run from 6 above the bottom up to 0.45 h and are joined by a
        // half circle from π to 2π. With y pointing down, that arc passes over the top.
        cairo_move_to(cr, 6, h - 6);
        cairo_line_to(cr, 6, h * 0.45);
        cairo_arc(cr, w / 2, h * 0.45, w / 2 - 6, M_PI, 2 * M_PI);
        cairo_line_to(cr, w - 6, h - 6);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xa8acb8), 5);
        text(cr, "RIP", w / 2, h * 0.55, 20);
    });
    // The three plain cups share one outline at 124 square. Only the mission cup is larger, at
    // 140, and starred.
    sheet.add("cup_gold.png", 124, 124, [](cairo_t* cr, double w, double h) { cup(cr, w, h, kGold, false); });
    sheet.add("cup_silver.png", 124, 124, [](cairo_t* cr, double w, double h) {
        cup(cr, w, h, Rgb::hex(0xd8dde8), false);
    });
    sheet.add("cup_wood.png", 124, 124, [](cairo_t* cr, double w, double h) { cup(cr, w, h, kWood, false); });
    sheet.add("win_cup_mission.png", 140, 140, [](cairo_t* cr, double w, double h) { cup(cr, w, h, kGold, true); });
    // These buttons carry only their words, with no face, in 200- or 300-wide frames that are 100
    // high.
    sheet.add("winlose_home.png", 200, 100, [](cairo_t* cr, double w, double h) { text(cr, "主页", w / 2, h / 2, 38); });
    sheet.add("win_continue.png", 300, 100, [](cairo_t* cr, double w, double h) { text(cr, "继续", w / 2, h / 2, 44); });
    sheet.add("lose_retry.png", 300, 100, [](cairo_t* cr, double w, double h) { text(cr, "重试", w / 2, h / 2, 44); });
    sheet.add("win_weibo.png", 200, 100, [](cairo_t* cr, double w, double h) { text(cr, "分享", w / 2, h / 2, 38); });
    sheets.push_back(std::move(sheet));

    // The second sheet holds the panel shown after the last level: rays with a board over them.
    SheetLayout final;
    final.path = "Themes/scene/gameover01";
    final.add("final_bg.png", 1136, 640, [](cairo_t* cr, double w, double h) {
        rays(cr, w, h, Rgb::hex(0x2f6fb8), Rgb::hex(0xfff2a0));
        // The board leaves 150 on either side, 120 above and 80 below.
        board(cr, 150, 120, w - 300, h - 200);
    });
    final.add("final_goon.png", 520, 96, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 6, 8, w - 12, h - 16, 36);
        DrawKit::paintPanel(cr, kRed, 5);
        text(cr, "未完待续", w / 2, h / 2, 50, kGold);
    });
    final.add("final_text.png", 720, 120, [](cairo_t* cr, double w, double h) {
        text(cr, "恭喜通关!新的关卡即将到来", w / 2, h / 2, 40, Rgb::hex(0x7a4a1a));
    });
    final.add("final_freestone.png", 190, 190, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 8, h / 2 - 8);
        DrawKit::paint(cr, Rgb::hex(0x5a7fd8), 5);
        gem(cr, w / 2, h * 0.42, 34);
        text(cr, "免费宝石", w / 2, h * 0.76, 26);
    });
    final.add("final_share.png", 160, 160, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 8, h / 2 - 8);
        DrawKit::paint(cr, kGreen, 5);
        text(cr, "分享", w / 2, h / 2, 38);
    });
    final.add("final_close.png", 80, 80, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
        DrawKit::paint(cr, kRed, 4);
        text(cr, "X", w / 2, h / 2, 36);
    });
    sheets.push_back(std::move(final));
}

// Adds frames to a sheet created elsewhere and passed in. The board fills the 500 by 560 frame
// less 6 on every side.
void addPauseFrames(SheetLayout& items02)
{
    items02.add("adv_menu_bg.png", 500, 560, [](cairo_t* cr, double w, double h) {
        board(cr, 6, 6, w - 12, h - 12);
        // Around the level number at (248, 92): the digits are small, so the words are too.
        text(cr, "第", 248 - 44, 92, 32, Rgb::hex(0x7a4a1a));
        // Here the words stand 44 to either side of x 248, closer than the 56 on the result panel.
        // y 92 is used as given, with no h - conversion.
        text(cr, "关", 248 + 44, 92, 32, Rgb::hex(0x7a4a1a));
    });
    items02.add("adv_menu_continue.png", 300, 100, [](cairo_t* cr, double w, double h) {
        text(cr, "继续游戏", w / 2, h / 2, 40);
    });
    items02.add("adv_menu_restart.png", 300, 100, [](cairo_t* cr, double w, double h) {
        text(cr, "重新开始", w / 2, h / 2, 40);
    });
    // adv_menu_sbtn is a bare face without words. It shares the 140 by 100 size of the home and
    // share words beside it.
    items02.add("adv_menu_sbtn.png", 140, 100, [](cairo_t* cr, double w, double h) { buttonFace(cr, w, h, Rgb::hex(0xf0a030)); });
    items02.add("adv_menu_home.png", 140, 100, [](cairo_t* cr, double w, double h) { text(cr, "主页", w / 2, h / 2, 34); });
    items02.add("adv_menu_weibo.png", 140, 100, [](cairo_t* cr, double w, double h) { text(cr, "分享", w / 2, h / 2, 34); });
}

void addTutorialSheet(std::vector<SheetLayout>& sheets)
{
    // Each of the three steps gets a number disc, a picture and a text, named tour_<n>_no,
    // tour_<n>_pic and tour_<n>_text.
    SheetLayout sheet;
    sheet.path = "Themes/Items/Items03-hd";
    sheet.add("tour_bg.png", 420, 460, [](cairo_t* cr, double w, double h) { board(cr, 4, 4, w - 8, h - 8); });
    const char* const words[] = {"点击空地,\n建造一座炮塔", "点击炮塔,\n把它升级", "准备好了,\n开始战斗吧!"};
    for (int n = 1; n <= 3; ++n) {
        // n is captured by value, so each lambda draws its own step number after the loop moves
        // on.
        sheet.add("tour_" + std::to_string(n) + "_no.png", 64, 64, [n](cairo_t* cr, double w, double h) {
            DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
            DrawKit::paint(cr, kRed, 4);
            text(cr, std::to_string(n), w / 2, h / 2, 36);
        });
        // The picture leaves its left end free for the step's number above it.
        sheet.add("tour_" + std::to_string(n) + "_pic.png", 300, 190, [n](cairo_t* cr, double w, double h) {
            // left (52) is the strip kept free for the number. The translate by left - 4 moves the
            // badge into the inset, and passing w - left makes it fit the remaining 248.
            const double left = 52;
            inset(cr, left, 4, w - left - 4, h - 8, Rgb::hex(0x9fd86a));
            cairo_save(cr);
            cairo_translate(cr, left - 4, 0);
            // Steps 1 and 2 show tower 0 and step 3 shows tower 2. Step 2 adds a gold star at 0.8
            // of the narrowed width.
            towerBadge(cr, w - left, h, n == 3 ? 2 : 0);
            if (n == 2) {
                DrawKit::star(cr, (w - left) * 0.8, h * 0.3, 26, 10, 5, -M_PI / 2);
                DrawKit::paint(cr, kGold, 3);
            }
            // Undoes the translate from the matching save, so anything drawn after this uses the
            // frame's own coordinates.
            cairo_restore(cr);
        });
        sheet.add("tour_" + std::to_string(n) + "_text.png", 360, 90,
                  [line = std::string(words[n - 1])](cairo_t* cr, double w, double h) {
                      text(cr, line, w / 2, h / 2, 28, Rgb::hex(0x7a4a1a));
                  });
    }
    sheet.add("tour_rightnow.png", 28, 28, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
        DrawKit::paintFlat(cr, kRed, 3);
    });
    sheet.add("tour_circle.png", 110, 110, [](cairo_t* cr, double w, double h) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, w / 2, h / 2, w / 2 - 8, 0, 2 * M_PI);
        DrawKit::stroke(cr, kGold, 8);
    });
    sheet.add("tour_pointer.png", 80, 90, [](cairo_t* cr, double w, double h) {
        // A seven-corner arrow with its tip at (6, 6). Its shaft runs down to the bottom edge
        // between 0.42 w and 0.62 w.
        cairo_move_to(cr, 6, 6);
        cairo_line_to(cr, w - 10, h * 0.45);
        cairo_line_to(cr, w * 0.55, h * 0.55);
        cairo_line_to(cr, w * 0.62, h - 8);
        cairo_line_to(cr, w * 0.42, h - 4);
        cairo_line_to(cr, w * 0.36, h * 0.6);
        cairo_line_to(cr, 10, h * 0.7);
        cairo_close_path(cr);
        DrawKit::paint(cr, kWhite, 4);
    });
    sheet.add("tour_skip.png", 130, 60, [](cairo_t* cr, double w, double h) {
        buttonFace(cr, w, h, Rgb::hex(0x8a8f9a));
        text(cr, "跳过", w / 2, h / 2, 28);
    });
    // The quit warning's title and its two-line text also live on the tutorial sheet.
    sheet.add("menu_warn_top.png", 500, 80, [](cairo_t* cr, double w, double h) {
        text(cr, "提示", w / 2, h / 2, 44, Rgb::hex(0x7a4a1a));
    });
    sheet.add("menu_warn_text.png", 600, 130, [](cairo_t* cr, double w, double h) {
        text(cr, "现在离开会失去一颗生命星,\n确定要离开吗?", w / 2, h / 2, 32, Rgb::hex(0x7a4a1a));
    });
    sheets.push_back(std::move(sheet));
}

void addPrizeSheets(std::vector<SheetLayout>& sheets)
{
    // Appends three popup sheets in turn, each with a board background and frames for every item.
    SheetLayout towers;
    towers.path = "Themes/Items/Items04-hd";
    towers.add("newtower_bg.png", 580, 560, [](cairo_t* cr, double w, double h) {
        board(cr, 6, 6, w - 12, h - 12);
        text(cr, "新炮塔!", w / 2, 200, 40, kRed);
    });
    // Each of the 14 towers gets newtower_<key>, its name after a fixed prefix, and btower_<key>,
    // which draws the badge with the same index i.
    for (int i = 0; i < 14; ++i) {
        const std::string key = kTowerKeys[i];
        towers.add("newtower_" + key + ".png", 460, 90, [i](cairo_t* cr, double w, double h) {
            text(cr, std::string("解锁了") + kTowerNames[i], w / 2, h / 2, 36, Rgb::hex(0x7a4a1a));
        });
        towers.add("btower_" + key + ".png", 200, 200, [i](cairo_t* cr, double w, double h) { towerBadge(cr, w, h, i); });
    }
    sheets.push_back(std::move(towers));

    SheetLayout props;
    props.path = "Themes/Items/NewProp-hd";
    props.add("newprop_bg.png", 580, 560, [](cairo_t* cr, double w, double h) {
        board(cr, 6, 6, w - 12, h - 12);
        text(cr, "新道具!", w / 2, 200, 40, kRed);
    });
    // names and words are parallel, with 5 entries each. prop goes to EffectArt::propIcon as an
    // index from 0 to 4.
    const char* const names[] = {"slow", "ice", "speed", "blood", "bomb"};
    const char* const words[] = {"减速:让所有怪物变慢", "冰冻:冻住所有怪物", "加速:炮塔攻击加倍",
                                 "回血:萝卜恢复一点生命", "炸弹:消灭所有小怪"};
    for (int prop = 0; prop < 5; ++prop) {
        props.add(std::string("newprop_") + names[prop] + ".png", 460, 90,
                  [line = std::string(words[prop])](cairo_t* cr, double w, double h) {
                      text(cr, line, w / 2, h / 2, 32, Rgb::hex(0x7a4a1a));
                  });
        props.add(std::string("bprop_") + names[prop] + ".png", 200, 200, [prop](cairo_t* cr, double w, double h) {
            DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.7);
            // The icon size w * 0.32 comes to 64 in the 200-square frame.
            EffectArt::propIcon(cr, prop, w / 2, h / 2, w * 0.32);
        });
    }
    sheets.push_back(std::move(props));

    SheetLayout modes;
    modes.path = "Themes/Items/ModeTour-hd";
    modes.add("modetour_bg.png", 760, 460, [](cairo_t* cr, double w, double h) { board(cr, 6, 6, w - 12, h - 12); });
    // modeKeys, modeTitles and modeWords are parallel, with four entries each.
    const char* const modeKeys[] = {"chance", "boss", "2ways", "gate"};
    const char* const modeTitles[] = {"碰运气", "打怪兽", "双路线", "攻城门"};
    const char* const modeWords[] = {"随机炮塔:建造时\n会变成任意一种炮塔", "限时打败大怪兽,\n时间越多奖杯越好",
                                     "怪物从两条路来,\n两边都要守住", "攻破大门,\n守住萝卜"};
    for (int m = 0; m < 4; ++m) {
        modes.add(std::string("modetour_pic_") + modeKeys[m] + ".png", 260, 260, [m](cairo_t* cr, double w, double h) {
            inset(cr, 6, 6, w - 12, h - 12, Rgb::hex(0x9fd86a));
            // m chooses the picture. Mode 1 draws a creature with eyes and a mouth, mode 3 a brown
            // block, and modes 0 and 2 a tower badge with index 4 or 8.
            if (m == 1) {
                DrawKit::blob(cr, w / 2, h / 2, w * 0.3, h * 0.28, 0.1, 6, 0);
                DrawKit::paint(cr, Rgb::hex(0x8a6fb8), 5);
                DrawKit::eye(cr, w * 0.42, h * 0.45, 14);
                DrawKit::eye(cr, w * 0.58, h * 0.45, 14);
                DrawKit::mouth(cr, w / 2, h * 0.6, 50, -1);
            } else if (m == 3) {
                DrawKit::roundedRect(cr, w * 0.25, h * 0.25, w * 0.5, h * 0.55, 12);
                DrawKit::paint(cr, Rgb::hex(0x9a6a3a), 5);
            } else {
                towerBadge(cr, w, h, m == 0 ? 4 : 8);
            }
            text(cr, m == 0 ? "?" : "", w * 0.8, h * 0.2, 60, kGold);
        });
        modes.add(std::string("modetour_text_") + modeKeys[m] + ".png", 420, 220,
                  [m, title = std::string(modeTitles[m]), words = std::string(modeWords[m])](cairo_t* cr, double w,
                                                                                             double h) {
                      // The title stands at y 50 and the words at 0.62 h, about 136 in the
                      // 220-high frame.
                      text(cr, title, w / 2, 50, 44, kRed);
                      text(cr, words, w / 2, h * 0.62, 30, Rgb::hex(0x7a4a1a));
                      (void)m;
                  });
    }
    sheets.push_back(std::move(modes));
}

void addPropBarFrames(SheetLayout& items00)
{
    // Adds the prop bar items to a sheet created elsewhere and passed in.
    items00.add("BarBlank.png", 96, 64, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 14);
        DrawKit::paintFlat(cr, Rgb::hex(0x8a5a2a), 3);
    });
    const char* const pictures[] = {"BarBomb", "BarBlood", "BarSpeed", "BarICE", "BarSlow"};
    // props maps each picture name to a propIcon index, so BarBomb draws icon 4 and BarSlow icon
    // 0. This matches the slow-to-bomb order of the prop popup's names.
    const int props[] = {4, 3, 2, 1, 0};
    for (int i = 0; i < 5; ++i) {
        for (int state = 1; state <= 2; ++state) {
            // Each picture gets two frames from the "0" literal and the state number, for example
            // BarBomb01.png and BarBomb02.png.
            items00.add(std::string(pictures[i]) + "0" + std::to_string(state) + ".png", 90, 60,
                        [prop = props[i], state](cairo_t* cr, double w, double h) {
                            // The icon is drawn into a group and painted back with one alpha.
                            // State 2 therefore fades the whole icon to 35% as one layer, so
                            // overlapping parts do not show through each other.
                            cairo_push_group(cr);
                            EffectArt::propIcon(cr, prop, w / 2, h / 2, 22);
                            cairo_pattern_t* icon = cairo_pop_group(cr);
                            cairo_set_source(cr, icon);
                            cairo_paint_with_alpha(cr, state == 1 ? 1.0 : 0.35);
                            // cairo_pop_group hands back a new pattern reference, which is
                            // released once it has been painted.
                            cairo_pattern_destroy(icon);
                        });
        }
    }
    items00.add("BarLocked.png", 90, 60, [](cairo_t* cr, double w, double h) {
        // A lock: a grey body with a half-circle shackle stroked in ink above it.
        DrawKit::roundedRect(cr, w / 2 - 16, h / 2 - 6, 32, 26, 6);
        DrawKit::paint(cr, Rgb::hex(0x9a9aa8), 3);
        cairo_new_sub_path(cr);
        cairo_arc(cr, w / 2, h / 2 - 6, 11, M_PI, 2 * M_PI);
        DrawKit::stroke(cr, DrawKit::ink(), 4);
    });
    items00.add("BarForbidden.png", 90, 60, [](cairo_t* cr, double w, double h) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, w / 2, h / 2, 22, 0, 2 * M_PI);
        // The ring and the diagonal slash form one path and are stroked together in red.
        cairo_move_to(cr, w / 2 - 15, h / 2 - 15);
        cairo_line_to(cr, w / 2 + 15, h / 2 + 15);
        DrawKit::stroke(cr, kRed, 6);
    });
    items00.add("BarCounterBG.png", 34, 26, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        DrawKit::paintFlat(cr, kRed, 2);
    });
    items00.add("BarCounter00.png", 30, 22, [](cairo_t* cr, double w, double h) {
        text(cr, "0", w / 2, h / 2, 18, Rgb::hex(0xd0d0d8));
    });
    items00.add("BarCD.png", 100, 70, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.9);
    });
    // Both shade frames are drawn identically: the full rectangle in ink at 45% alpha.
    for (const char* shade : {"BarCD1.png", "BarCD2.png"}) {
        items00.add(shade, 90, 60, [](cairo_t* cr, double w, double h) {
            cairo_rectangle(cr, 0, 0, w, h);
            DrawKit::setColor(cr, DrawKit::ink(), 0.45);
            cairo_fill(cr);
        });
    }
}

// The missions' icons and texts, shared by the screens that show missions.
void addMissionFrames(SheetLayout& common)
{
    // Icons micon_b5 to micon_b18 draw tower badges 0 to 13, scaled by 0.8 and shifted by 0.1 w,
    // which keeps them centred (0.1 + 0.8 × 0.5 = 0.5). Icons 2 to 4 draw simple shapes, and icon
    // 1 draws a star.
    for (int big = 1; big <= 18; ++big) {
        common.add("micon_b" + std::to_string(big) + ".png", 72, 72, [big](cairo_t* cr, double w, double h) {
            DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
            DrawKit::paint(cr, Rgb::hex(0xf3ddb0), 3);
            if (big >= 5) {
                cairo_save(cr);
                cairo_translate(cr, w * 0.1, h * 0.08);
                cairo_scale(cr, 0.8, 0.8);
                towerBadge(cr, w, h, big - 5);
                cairo_restore(cr);
            } else if (big == 2) {
                DrawKit::roundedRect(cr, w * 0.3, h * 0.25, w * 0.4, h * 0.5, 8);
                DrawKit::paint(cr, Rgb::hex(0x9a6a3a), 3);
            } else if (big == 3) {
                cairo_arc(cr, w / 2, h / 2, w * 0.22, 0, 2 * M_PI);
                DrawKit::paint(cr, kGold, 3);
            } else if (big == 4) {
                DrawKit::roundedRect(cr, w * 0.28, h * 0.3, w * 0.44, h * 0.4, 6);
                DrawKit::paint(cr, kWood, 3);
            } else {
                DrawKit::star(cr, w / 2, h / 2, w * 0.26, w * 0.11, 5, -M_PI / 2);
                DrawKit::paint(cr, kGold, 3);
            }
        });
    }
    // The small marks cover a fixed list of numbers with gaps. 1 to 8 show the number, 10 to 18
    // show ≤ followed by the number minus 10 (so 13 shows ≤3), and 21, 22, 23 and 25 each have
    // their own symbol.
    for (int small : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 18, 21, 22, 23, 25}) {
        common.add("micon_s" + std::to_string(small) + ".png", 72, 72, [small](cairo_t* cr, double w, double h) {
            DrawKit::ellipse(cr, w - 16, h - 16, 14, 14);
            DrawKit::paintFlat(cr, kSky, 2.5);
            const std::string mark = small <= 8 ? std::to_string(small)
                                     : small <= 18 ? "≤" + std::to_string(small - 10)
                                     : small == 21 ? "!" : small == 22 ? "0" : small == 23 ? "×" : "$";
            // The ≤ marks are drawn at size 12 rather than 16 because they are two characters
            // wide.
            text(cr, mark, w - 16, h - 16, small > 9 && small <= 18 ? 12 : 16);
        });
    }
    // Adds one caption frame for each of slots 0 to 2 of every level row, named from the row's
    // level number: level 5, slot 0 gives mission5_1.png.
    for (int index = 0; index < LevelRows::count(); ++index) {
        const LevelRow* level = LevelRows::at(index);
        for (int slot = 0; slot < 3; ++slot) {
            char name[32];
            std::snprintf(name, sizeof name, "mission%d_%d.png", level->level, slot + 1);
            // missionText runs here, once per frame, and only the finished string is captured.
            // Wrapping to at most two lines at 7 characters happens when the frame is drawn.
            common.add(name, 180, 72, [words = missionText(level->missions[slot])](cairo_t* cr, double w, double h) {
                DrawKit::outlinedText(cr, wrapped(words, 7).c_str(), w / 2, h / 2, 22, kWhite);
            });
        }
    }
}

} // namespace

void BattleDialogArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // The three append steps run first. The three fill steps then look up Items02-hd, Items00-hd
    // and Common01-hd by path, and none of these is created in this file, so the builders that add
    // them must run earlier.
    addResultSheets(sheets);
    addTutorialSheet(sheets);
    addPrizeSheets(sheets);
    addPauseFrames(SheetLayout::named(sheets, "Themes/Items/Items02-hd"));
    addPropBarFrames(SheetLayout::named(sheets, "Themes/Items/Items00-hd"));
    addMissionFrames(SheetLayout::named(sheets, "Themes/Items/Common01-hd"));
}
