/*
 * Builds three sprite sheets of menu art (help, settings and recommendation screens). Each sheet
 * is a SheetLayout given a path and a list of named pictures, each added with its pixel size and a
 * cairo painter lambda; the lambdas capture their texts and flags by value, so none depends on a
 * loop variable after its iteration. Pages share one card geometry: screenBoard paints the board,
 * and addPage sizes each page picture so that, centred on its design point, its card lands on the
 * board's fixed margin. Design points are y up, while painters draw y down, so the helpers convert
 * with kCardTop minus y. MenuArt::addSheets appends the help, setting and recommend sheets, in
 * that order.
 */
#include "MenuArt.h"

#include "DrawKit.h"
#include "SheetLayout.h"
#include "TowerMotif.h"
#include "UiKit.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// One help-screen tower: key forms the picture names "help_tower_<key>…", motif picks the drawing
// and its colour, and name and description become the title and description pictures.
struct TowerEntry {
    const char* key;
    TowerMotif::Kind motif;
    const char* name;
    const char* description;
};

// Fourteen towers in a fixed order. The help tips take their pictures from entries 0, 3, 6 and 9
// (index i * 3 for tips 0 to 3), so reordering this table changes the tip art.
const TowerEntry kTowers[] = {
    {"tbottle", TowerMotif::Bottle, "瓶子塔", "发射玻璃瓶，攻击单个怪物。"},
    {"tshit", TowerMotif::Poop, "便便塔", "黏住怪物，让它们走得更慢。"},
    {"tstar", TowerMotif::Star, "星星塔", "星星爆开，伤害周围的怪物。"},
    {"tsun", TowerMotif::Sun, "太阳花", "向四周放出热浪，灼伤怪物。"},
    {"tball", TowerMotif::Orb, "魔法球", "持续射出光束，越打越痛。"},
    {"ticefan", TowerMotif::IceFan, "冰扇塔", "吹出寒风，把怪物冻住。"},
    {"tmoon", TowerMotif::Moon, "月亮塔", "月光让范围内的怪物减速。"},
    {"tflashght", TowerMotif::Torch, "手电筒", "强光穿透一排怪物。"},
    {"tarrow", TowerMotif::Bow, "弓箭塔", "一次射出多支利箭。"},
    {"trocket", TowerMotif::Rocket, "火箭塔", "追踪导弹，威力巨大。"},
    {"tplane", TowerMotif::Plane, "飞机塔", "小飞机在空中轰炸怪物。"},
    {"tfish", TowerMotif::Fish, "鱼刺塔", "鱼刺穿过怪物，造成流血。"},
    {"tanchor", TowerMotif::Anchor, "船锚塔", "重锚砸下，击晕怪物。"},
    {"tcuttle", TowerMotif::Squid, "墨鱼塔", "喷出墨汁，怪物看不清路。"},
};

// One coin-and-price picture is made per value, named "help_tower_money_<price>.png".
const int kPrices[] = {100, 120, 160, 180, 220, 260};

// A full-screen board leaving room for the tabs along its top: as wide as
// the wide design, the board itself over the middle 960.
constexpr int kScreenWidth = 1136;
// With w = 1136 the board's left edge is (1136 - 960) / 2 + 20 = 108 and its right edge 1028, so
// it keeps 20 inside the middle 960. Its top at 78 leaves the tab strip free, and h - 96 = 544
// ends it 18 above the bottom of a 640-high picture.
void screenBoard(cairo_t* cr, double w, double h)
{
    DrawKit::setColor(cr, Rgb::hex(0x7bc8f0));
    cairo_paint(cr);
    UiKit::board(cr, (w - 960) / 2 + 20, 78, 920, h - 96, 26);
}

// The board's parchment spans design x 46..914 and y 44..536 (y up); every
// page of a tabbed screen lays one card on it with an even margin.
constexpr int kCardLeft = 60;
constexpr int kCardRight = 900;
constexpr int kCardBottom = 58;
constexpr int kCardTop = 522;
// These come to 840 by 464, the size of every page's card.
constexpr double kCardWidth = kCardRight - kCardLeft;
constexpr double kCardHeight = kCardTop - kCardBottom;

// A page picture to be centred on the design point (cx, cy): large enough
// that its card lands on the board's even margin wherever the page stands.
// The content draws in the card's own space (origin its top left, y down).
void addPage(SheetLayout& sheet, const std::string& name, int cx, int cy, const FramePainter& content = nullptr)
{
    // Worked example: cx = 461 gives halfWidth = max(401, 439) = 439, a picture 878 wide spanning
    // design x 22..900, and left = 60 - 22 = 38, so the card starts at design x 60. With cx = 480
    // both sides are 420 and left is 0.
    const int halfWidth = std::max(cx - kCardLeft, kCardRight - cx);
    const int halfHeight = std::max(cy - kCardBottom, kCardTop - cy);
    const double left = kCardLeft - (cx - halfWidth);
    // Same idea vertically with y up: cy = 298 gives halfHeight = max(240, 224) = 240, so the
    // picture's top edge is design y 538 and top = 538 - 522 = 16 pixels down to the card.
    const double top = cy + halfHeight - kCardTop;
    // The painter ignores the picture size it is given. It shifts to the card's corner, so content
    // always receives the card's 840 by 464 space, not the larger picture.
    sheet.add(name, 2 * halfWidth, 2 * halfHeight, [left, top, content](cairo_t* cr, double, double) {
        cairo_translate(cr, left, top);
        UiKit::card(cr, 0, 0, kCardWidth, kCardHeight, Rgb::hex(0xfff3d2));
        if (content)
            content(cr, kCardWidth, kCardHeight);
    });
}

// A darker panel on a page's card, given in design points.
void pagePanel(cairo_t* cr, double left, double bottom, double right, double top)
{
    // Converts design points to card space. For example, pagePanel(556, 70, 888, 510) becomes a
    // rect at x 496, y 12, 332 wide and 440 high.
    DrawKit::roundedRect(cr, left - kCardLeft, kCardTop - top, right - left, top - bottom, 18);
    DrawKit::paintFlat(cr, Rgb::hex(0xf6dfae), 3);
}

// Makes six 220 by 72 pictures: "<prefix><name>_active.png" and "_disable.png" for each of the
// three names. Active text is white, 32 point and 4 below centre; inactive text is pale, 28 point
// and 9 below centre.
void addTabs(SheetLayout& sheet, const std::string& prefix, const char* const names[3], const char* const texts[3])
{
    for (int i = 0; i < 3; ++i) {
        for (bool active : {true, false}) {
            const std::string text = texts[i];
            sheet.add(prefix + names[i] + (active ? "_active.png" : "_disable.png"), 220, 72,
                      [text, active](cairo_t* cr, double w, double h) {
                          UiKit::tab(cr, w, h, active);
                          UiKit::caption(cr, text.c_str(), w / 2, h / 2 + (active ? 4 : 9), active ? 32 : 28,
                                         active ? Rgb{1, 1, 1} : Rgb::hex(0xf4e6c8));
                      });
        }
    }
}

// Text is centred 4 pixels above the picture's middle, in UiKit's default caption colour.
void addCaption(SheetLayout& sheet, const std::string& name, const std::string& text, int w, int h, double size)
{
    sheet.add(name, w, h, [text, size](cairo_t* cr, double width, double height) {
        UiKit::caption(cr, text.c_str(), width / 2, height / 2 - 4, size);
    });
}

// Text is wrapped to the picture's width less 20 pixels and centred in it.
void addPanelText(SheetLayout& sheet, const std::string& name, const std::string& text, int w, int h, double size)
{
    sheet.add(name, w, h, [text, size](cairo_t* cr, double width, double height) {
        UiKit::paragraph(cr, text.c_str(), width / 2, height / 2, width - 20, size);
    });
}

// Shadow, then a plinth tinted 25% toward the motif's colour, then the motif drawn at 42% of the
// height. All are scaled from w and h, so any square works.
void paintTowerPicture(cairo_t* cr, double w, double h, TowerMotif::Kind motif, int level)
{
    DrawKit::ellipse(cr, w / 2, h * 0.82, w * 0.36, h * 0.1);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.2);
    cairo_fill(cr);
    DrawKit::roundedRect(cr, w * 0.2, h * 0.6, w * 0.6, h * 0.24, h * 0.1);
    DrawKit::paint(cr, Rgb::hex(0xb9a58c).mix(TowerMotif::color(motif), 0.25), 4);
    TowerMotif::draw(cr, motif, w / 2, h * 0.42, w * 0.28, level, 0);
}

SheetLayout helpSheet()
{
    SheetLayout sheet;
    // The other picture names are added under this sheet path; renaming any breaks the lookups by
    // name in whatever loads the sheet.
    sheet.path = "Themes/scene/help-hd";
    sheet.add("help_bg.png", kScreenWidth, 640, screenBoard);
    const char* const tabNames[3] = {"tip", "monster", "tower"};
    const char* const tabTexts[3] = {"游戏提示", "怪物", "防御塔"};
    addTabs(sheet, "help_title_", tabNames, tabTexts);
    addPage(sheet, "help_tip_bg.png", 480, 320);
    const char* const tips[4] = {
        "点击路边的空地，选择防御塔建造。金币够了才能建造。",
        "点击已建造的防御塔，可以升级或者出售它。",
        "点击怪物或障碍物，防御塔会优先攻击它。清除障碍可获得金币和隐藏的防御塔。",
        "怪物走到帕维尔身边会让它受伤。保护帕维尔，坚持到最后一波就能过关！",
    };
    // Each 720 by 360 tip has its number at the top, a tower in its top-left 220 square and
    // wrapped text centred at x 470. The text is 440 wide, so it spans 250..690 and clears the
    // picture. The tower level cycles 1, 2, 3, 1 through the four tips.
    for (int i = 0; i < 4; ++i) {
        const std::string text = tips[i];
        const TowerMotif::Kind motif = kTowers[i * 3].motif;
        sheet.add("help_tip_" + std::to_string(i + 1) + ".png", 720, 360,
                  [text, motif, i](cairo_t* cr, double w, double h) {
                      UiKit::caption(cr, ("提示 " + std::to_string(i + 1)).c_str(), w / 2, 36, 34,
                                     Rgb::hex(0xffd23f));
                      // The picture is drawn at a fixed 220 by 220, not at w and h, so it stays in
                      // the tip's corner.
                      paintTowerPicture(cr, 220, 220, motif, 1 + i % 3);
                      UiKit::paragraph(cr, text.c_str(), 470, h / 2 + 20, 440, 30);
                  });
    }
    sheet.add("help_point_active.png", 26, 26, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
        DrawKit::paintFlat(cr, Rgb::hex(0xffa020), 3);
    });
    sheet.add("help_point_disable.png", 26, 26, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 5, h / 2 - 5);
        DrawKit::paintFlat(cr, Rgb::hex(0xcdb896), 3);
    });
    // Four arrow pictures, left and right in two states. Each is a triangle whose point sits 8
    // from the pointing edge and whose back stands 10 from the other edge.
    for (int side : {-1, 1}) {
        for (bool active : {true, false}) {
            const std::string name =
                std::string(side < 0 ? "help_left" : "help_right") + (active ? "_active.png" : "_disable.png");
            sheet.add(name, 80, 110, [side, active](cairo_t* cr, double w, double h) {
                const double tip = side < 0 ? 8 : w - 8, back = side < 0 ? w - 10 : 10;
                cairo_move_to(cr, tip, h / 2);
                cairo_line_to(cr, back, 10);
                cairo_line_to(cr, back, h - 10);
                cairo_close_path(cr);
                DrawKit::paint(cr, active ? Rgb::hex(0xffa020) : Rgb::hex(0xbfb3a0), 5);
            });
        }
    }
    addPage(sheet, "help_monster.png", 481, 296, [](cairo_t* cr, double w, double h) {
        UiKit::caption(cr, "小心这些怪物！", w / 2, 50, 36, Rgb::hex(0xffd23f));
        UiKit::paragraph(cr, "地面怪物沿路前进，飞行怪物会越过障碍。首领血量很多，要集中火力！", w / 2, h - 88,
                         w - 80, 26);
        const uint32_t colors[4] = {0x9b59d0, 0xe85d5d, 0x4cb5ae, 0xf2a541};
        for (int i = 0; i < 4; ++i) {
            // The four faces are 185 apart at offsets -277.5, -92.5, 92.5 and 277.5 from the
            // card's centre, so the row is symmetric.
            const double x = w / 2 - 277.5 + i * 185;
            DrawKit::ellipse(cr, x, 226, 62, 58);
            DrawKit::paint(cr, Rgb::hex(colors[i]), 4);
            DrawKit::eye(cr, x - 18, 211, 13);
            DrawKit::eye(cr, x + 18, 211, 13);
            DrawKit::mouth(cr, x, 251, 34, -0.5);
        }
    });
    // The details side, right of the grid's last column and its selection frame.
    addPage(sheet, "help_tower_bg.png", 461, 298,
            [](cairo_t* cr, double, double) { pagePanel(cr, 556, 70, 888, 510); });
    sheet.add("help_tower_locked.png", 100, 100, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 16);
        DrawKit::paint(cr, Rgb::hex(0x9d9486), 4);
        DrawKit::roundedRect(cr, w * 0.3, h * 0.45, w * 0.4, h * 0.32, 6);
        DrawKit::paintFlat(cr, Rgb::hex(0xffc94a), 3);
        // In cairo's y-down space, an arc from pi to 0 runs through the upward angle, so the
        // shackle is the half circle above the lock body's top edge.
        cairo_arc(cr, w / 2, h * 0.45, w * 0.13, 3.14159, 0);
        DrawKit::stroke(cr, DrawKit::ink(), 6);
    });
    // The frame is stroked twice on the same path: a 10-wide ink line, then a 6-wide yellow line
    // over it, leaving a dark rim 2 wide on each side.
    sheet.add("help_tower_selected.png", 112, 112, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 18);
        cairo_set_line_width(cr, 10);
        DrawKit::setColor(cr, DrawKit::ink());
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 6);
        DrawKit::setColor(cr, Rgb::hex(0xffd23f));
        cairo_stroke(cr);
    });
    // Each tower gets three pictures: a 100 by 100 icon on its lightened colour, a 300 by 60 title
    // and a 300 by 110 description.
    for (const TowerEntry& tower : kTowers) {
        const std::string key = tower.key, name = tower.name, text = tower.description;
        const TowerMotif::Kind motif = tower.motif;
        sheet.add("help_tower_" + key + ".png", 100, 100, [motif](cairo_t* cr, double w, double h) {
            DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 16);
            DrawKit::paint(cr, TowerMotif::color(motif).lighter(0.55), 4);
            TowerMotif::draw(cr, motif, w / 2, h / 2 + 2, w * 0.3, 1, 0);
        });
        addCaption(sheet, "help_tower_" + key + "_title.png", name, 300, 60, 38);
        addPanelText(sheet, "help_tower_" + key + "_desp.png", text, 300, 110, 24);
    }
    for (int price : kPrices) {
        sheet.add("help_tower_money_" + std::to_string(price) + ".png", 180, 56,
                  [price](cairo_t* cr, double w, double h) {
                      DrawKit::ellipse(cr, 28, h / 2, 20, 20);
                      DrawKit::paint(cr, Rgb::hex(0xffc526), 3.5);
                      UiKit::caption(cr, std::to_string(price).c_str(), w * 0.6, h / 2, 36, Rgb::hex(0xffd23f));
                  });
    }
    return sheet;
}

// A switch track with its knob at the side of its state.
void paintSwitch(cairo_t* cr, double w, double h, bool on)
{
    // The track's corner radius is half its height, giving round ends. For 240 by 90 the track is
    // 232 by 74, and the knob of radius 39 is centred at x 195 when on and x 45 when off.
    DrawKit::roundedRect(cr, 4, 8, w - 8, h - 16, (h - 16) / 2);
    DrawKit::paint(cr, on ? Rgb::hex(0x5cc14a) : Rgb::hex(0xa9a9a9), 4);
    const double knobX = on ? w - h / 2 : h / 2;
    DrawKit::ellipse(cr, knobX, h / 2, h / 2 - 6, h / 2 - 6);
    DrawKit::paint(cr, Rgb{1, 1, 1}, 4);
}

SheetLayout settingSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/scene/setting-hd";
    sheet.add("option_bg.png", kScreenWidth, 640, screenBoard);
    const char* const tabNames[3] = {"setting", "data", "about"};
    const char* const tabTexts[3] = {"设置", "数据", "关于"};
    addTabs(sheet, "option_title_", tabNames, tabTexts);
    // The account side holds the free-gems hint's whole hop.
    addPage(sheet, "option_setting_bg.png", 477, 305,
            [](cairo_t* cr, double, double) { pagePanel(cr, 482, 70, 884, 510); });
    // The bare switch tracks; the labelled pictures below are drawn without a track.
    for (bool on : {true, false})
        sheet.add(on ? "option_switch_on.png" : "option_switch_off.png", 240, 90,
                  [on](cairo_t* cr, double w, double h) { paintSwitch(cr, w, h, on); });
    struct Toggle {
        const char* stem;
        const char* text;
    };
    // The data page's two switches share their labels; its board names the rows.
    for (const Toggle& t : {Toggle{"option_soundfx", "音效 "}, Toggle{"option_bgmusic", "音乐 "},
                            Toggle{"option_gamecenter", ""}}) {
        for (bool on : {true, false}) {
            const std::string text = std::string(t.text) + (on ? "开" : "关");
            sheet.add(std::string(t.stem) + (on ? "_on.png" : "_off.png"), 240, 90,
                      [text, on](cairo_t* cr, double w, double h) {
                          UiKit::caption(cr, text.c_str(), on ? w * 0.4 : w * 0.6, h / 2, 32);
                      });
        }
    }
    // Every button caption here uses UiKit's medium button size, so it fits that button's face.
    addCaption(sheet, "option_setting_reset.png", "重置游戏", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, 38);
    addCaption(sheet, "option_setting_connect.png", "连接微博", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, 38);
    addCaption(sheet, "option_setting_unconnect.png", "退出登录", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, 38);
    // The text at the picture's top, above the reach of the hopping hint.
    sheet.add("option_setting_weibo.png", 320, 120, [](cairo_t* cr, double w, double) {
        UiKit::paragraph(cr, "登录微博，和好友一起保卫帕维尔！", w / 2, 34, w - 20, 24);
    });
    addCaption(sheet, "option_setting_from.png", "来自微博", 150, 44, 24);
    sheet.add("option_setting_avatar.png", 80, 80, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 12);
        cairo_set_line_width(cr, 8);
        DrawKit::setColor(cr, UiKit::wood());
        cairo_stroke(cr);
    });
    addPage(sheet, "option_data_bg.png", 478, 300, [](cairo_t* cr, double, double) {
        pagePanel(cr, 468, 70, 884, 510);
        // Rows at design y 463, 383, 302, 220, 138, names at design x 578.
        const char* const rows[5] = {"金杯关卡", "完成任务关卡", "累计金币", "消灭怪物", "清除障碍"};
        const int ys[5] = {463, 383, 302, 220, 138};
        // Names are converted from design points to card space, as pagePanel does.
        for (int i = 0; i < 5; ++i)
            UiKit::caption(cr, rows[i], 578 - kCardLeft, kCardTop - ys[i], 28, Rgb::hex(0xffd23f));
        // Beside the switches at design (288, 470) and (288, 328).
        UiKit::caption(cr, "云存档", 130 - kCardLeft, kCardTop - 470, 24);
        UiKit::caption(cr, "游戏中心", 130 - kCardLeft, kCardTop - 328, 22);
    });
    addCaption(sheet, "option_data_chart.png", "排行榜", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, 38);
    addCaption(sheet, "option_data_arch.png", "成就", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, 38);
    // Title at design (508, 458), the version's name beside its label at
    // (290, 385), the text left of the classic button at (786, 162).
    addPage(sheet, "option_about_bg.png", 508, 298, [](cairo_t* cr, double, double) {
        UiKit::caption(cr, "帕维尔保卫战", 508 - kCardLeft, kCardTop - 458, 44, Rgb::hex(0xffd23f));
        UiKit::paragraph(cr, "版本", 248 - kCardLeft, kCardTop - 378, 200, 28);
        UiKit::paragraph(cr, "怪物来袭！建造防御塔，保护可爱的帕维尔。感谢您的游玩！", 428 - kCardLeft, kCardTop - 238,
                         480, 28);
    });
    // Narrow enough to stand on the card at (786, 162).
    sheet.add("option_about_classic.png", 216, 150, [](cairo_t* cr, double w, double h) {
        // Unlike the pages, this card fills its own picture from the origin.
        UiKit::card(cr, 0, 0, w, h, Rgb::hex(0xffe38a));
        TowerMotif::draw(cr, TowerMotif::Star, w / 2, h * 0.4, 34, 2, 0);
        UiKit::caption(cr, "经典前作", w / 2, h * 0.8, 28);
    });
    addCaption(sheet, "option_reset_title.png", "重置游戏", 320, 70, 44);
    addPanelText(sheet, "option_reset_text.png", "确定要清除所有关卡进度吗？此操作无法恢复。", 480, 140, 30);
    addPanelText(sheet, "option_logout_text.png", "确定要退出微博登录吗？", 480, 140, 30);
    addCaption(sheet, "option_reset_btn.png", "重置", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, 38);
    addCaption(sheet, "option_logout_btn.png", "退出", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, 38);
    return sheet;
}

SheetLayout recommendSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/scene/recommend-hd";
    // The screen board, plus a ribbon centred across the top 40% to 70% of the width carrying the
    // screen's title.
    sheet.add("recommend_bg.png", kScreenWidth, 640, [](cairo_t* cr, double w, double h) {
        screenBoard(cr, w, h);
        UiKit::ribbon(cr, w * 0.3, 40, w * 0.4, 80, Rgb::hex(0x3d9be9));
        UiKit::caption(cr, "更多游戏", w / 2, 72, 38);
    });
    for (bool pressed : {false, true})
        sheet.add(pressed ? "recommend_close_pressed.png" : "recommend_close_normal.png", 90, 90,
                  [pressed](cairo_t* cr, double w, double h) {
                      // The pressed state only darkens the same red to 80%; its size and cross
                      // stay the same, so the two pictures line up.
                      UiKit::roundButton(cr, w / 2, h / 2, w / 2 - 8,
                                         pressed ? Rgb::hex(0xe0474c).darker(0.8) : Rgb::hex(0xe0474c));
                      UiKit::cross(cr, w / 2, h / 2, w / 2 - 12);
                  });
    sheet.add("recommend_default.png", 160, 220, [](cairo_t* cr, double w, double h) {
        UiKit::card(cr, 0, 0, w, h, Rgb::hex(0xd9ecff));
        DrawKit::star(cr, w / 2, h * 0.4, 40, 18, 5, 0);
        DrawKit::paint(cr, Rgb::hex(0xffd23f), 4);
        UiKit::caption(cr, "敬请期待", w / 2, h * 0.78, 26);
    });
    return sheet;
}

} // namespace

// Order of the three sheets is help, setting, recommend; each is built fresh on every call and
// appended after any sheets already present.
void MenuArt::addSheets(std::vector<SheetLayout>& sheets)
{
    sheets.push_back(helpSheet());
    sheets.push_back(settingSheet());
    sheets.push_back(recommendSheet());
}
