/*
 * Draws the friends ranking dialog, the microblog login invitation and a small counter backing as
 * named pictures on three existing sheets. Each sheet.add call gives a file name, a pixel size and
 * a lambda that paints the picture with cairo, given its width and height. The colour constants
 * and the cup, star and arrowButton helpers are shared by several pictures. addSheets looks each
 * sheet up by name with SheetLayout::named and hands it to one helper.
 */
#include "SocialArt.h"

#include "DrawKit.h"
#include "ParvelFigure.h"
#include "UiKit.h"

#include <cmath>
#include <string>

namespace {

// Used for full-circle arcs and for the -kPi / 2 angle passed to DrawKit::star.
constexpr double kPi = 3.14159265358979;
const Rgb kGold = Rgb::hex(0xffc83c);
const Rgb kMission = Rgb::hex(0xff7b5a);
const Rgb kBlue = Rgb::hex(0x3d9be9);
const Rgb kWhite{1, 1, 1};

// The handles are each stroked twice over the same ellipse: a wide ink stroke, then a stroke half
// as wide in the cup colour, which leaves an ink outline. The ellipse is traced again before the
// second stroke so that stroke has its own path. The bowl runs from a rim at cy - 0.62r down to a
// stem at ±0.12r, then to a foot at cy + 0.72r. For a 60 px picture, r is 25.2, the rim sits at y
// 14.4 and the foot at about y 48.1.
void cup(cairo_t* cr, double cx, double cy, double r, const Rgb& color)
{
    // Handles first, under the bowl.
    for (int side : {-1, 1}) {
        DrawKit::ellipse(cr, cx + side * r * 0.62, cy - r * 0.25, r * 0.28, r * 0.24);
        DrawKit::stroke(cr, DrawKit::ink(), r * 0.16);
        DrawKit::ellipse(cr, cx + side * r * 0.62, cy - r * 0.25, r * 0.28, r * 0.24);
        DrawKit::stroke(cr, color, r * 0.08);
    }
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.62);
    cairo_line_to(cr, cx + r * 0.6, cy - r * 0.62);
    cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.1, cx + r * 0.2, cy + r * 0.25, cx + r * 0.12, cy + r * 0.32);
    cairo_line_to(cr, cx + r * 0.38, cy + r * 0.72);
    cairo_line_to(cr, cx - r * 0.38, cy + r * 0.72);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.32);
    cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.25, cx - r * 0.6, cy + r * 0.1, cx - r * 0.6, cy - r * 0.62);
    cairo_close_path(cr);
    // The outline width is r * 0.09, but never below 2 px.
    DrawKit::paint(cr, color, std::max(2.0, r * 0.09));
}

// A five-pointed star whose inner radius is 0.45 of its outer radius.
void star(cairo_t* cr, double cx, double cy, double r, const Rgb& color)
{
    DrawKit::star(cr, cx, cy, r, r * 0.45, 5, -kPi / 2);
    DrawKit::paint(cr, color, std::max(2.0, r * 0.09));
}

// An arrow button pointing up (or down), in three states.
void arrowButton(cairo_t* cr, double w, double h, bool up, int state)
{
    // The state numbers follow the kStates order: 0 is normal, 1 is pressed (a darker blue,
    // shifted 3 px down by dy) and 2 is disabled (greyed blue, light grey arrow).
    const Rgb base = state == 2 ? kBlue.grey().lighter(0.2) : state == 1 ? kBlue.darker(0.8) : kBlue;
    const double dy = state == 1 ? 3 : 0;
    // The radius is min(w, h) / 2 - 5, so an 80x100 button has a 35 px circle.
    UiKit::roundButton(cr, w / 2, h / 2 + dy, std::min(w, h) / 2 - 5, base);
    // The up arrow's tip is at 0.3h and its base at 0.62h. Down mirrors this to 0.7h and 0.38h. At
    // h = 100, up runs from y 30 to y 62.
    const double tip = up ? h * 0.3 : h * 0.7;
    const double back = up ? h * 0.62 : h * 0.38;
    cairo_move_to(cr, w / 2, tip + dy);
    cairo_line_to(cr, w * 0.74, back + dy);
    cairo_line_to(cr, w * 0.26, back + dy);
    cairo_close_path(cr);
    DrawKit::paintFlat(cr, state == 2 ? Rgb{0.85, 0.85, 0.85} : kWhite, 3);
}

void rankingFrames(SheetLayout& sheet)
{
    // The level number stands in the gap after the first character.
    sheet.add("smuser_title.png", 360, 64, [](cairo_t* cr, double, double h) {
        UiKit::caption(cr, "第", 178, h / 2, 34);
        UiKit::caption(cr, "关的好友", 300, h / 2, 34);
    });
    sheet.add("smuser_chart.png", 360, 64,
              [](cairo_t* cr, double w, double h) { UiKit::caption(cr, "好友排行榜", w / 2, h / 2, 36); });
    sheet.add("muser_contentbox.png", 690, 96, [](cairo_t* cr, double w, double h) {
        UiKit::card(cr, 3, 3, w - 6, h - 6, UiKit::parchment());
    });
    sheet.add("contentbox_dotline.png", 8, 96, [](cairo_t* cr, double w, double h) {
        // One dot every 12 px, from y 14 while y < h - 10. At h = 96 that gives six dots, at y 14
        // through 74.
        for (double y = 14; y < h - 10; y += 12) {
            DrawKit::ellipse(cr, w / 2, y, 2.5, 2.5);
            DrawKit::setColor(cr, UiKit::wood());
            cairo_fill(cr);
        }
    });
    sheet.add("muser_cup_gold.png", 60, 60, [](cairo_t* cr, double w, double h) { cup(cr, w / 2, h / 2, w * 0.42, kGold); });
    sheet.add("muser_cup_mission.png", 60, 60,
              [](cairo_t* cr, double w, double h) { star(cr, w / 2, h / 2 + 2, w * 0.44, kMission); });
    // A hollow ring: the head shows through it.
    sheet.add("muser_avatar_s.png", 72, 72, [](cairo_t* cr, double w, double h) {
        // The outer circle has radius w/2 - 3 (33 px at 72 px wide) and the inner one w/2 - 10 (26
        // px), traced the other way round. The even-odd fill paints only the 7 px band between
        // them.
        cairo_arc(cr, w / 2, h / 2, w / 2 - 3, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, w / 2, h / 2, w / 2 - 10, 2 * kPi, 0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        DrawKit::paint(cr, kGold, 3);
        // Set back to winding, cairo's default, so the even-odd rule does not carry over to later
        // paths on this context.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    });
    // Both badges share the notched ribbon tails and a disc. Only the first gets a gold disc and
    // the "1"; the other gets a blue disc with no number.
    for (bool first : {true, false}) {
        sheet.add(first ? "muser_rank1.png" : "muser_rankbg.png", 50, 60, [first](cairo_t* cr, double w, double h) {
            const Rgb color = first ? kGold : kBlue;
            cairo_move_to(cr, w * 0.22, h * 0.5);
            cairo_line_to(cr, w * 0.14, h - 3);
            cairo_line_to(cr, w * 0.36, h * 0.86);
            cairo_line_to(cr, w * 0.5, h - 3);
            cairo_line_to(cr, w * 0.64, h * 0.86);
            cairo_line_to(cr, w * 0.86, h - 3);
            cairo_line_to(cr, w * 0.78, h * 0.5);
            cairo_close_path(cr);
            DrawKit::paint(cr, Rgb::hex(0xe0474c), 3);
            DrawKit::ellipse(cr, w / 2, h * 0.4, w * 0.44, w * 0.44);
            DrawKit::paint(cr, color, 3);
            if (first)
                UiKit::caption(cr, "1", w / 2, h * 0.4, 26, kWhite);
        });
    }
    // This makes six files, named like muser_up_normal.png and muser_down_disable.png.
    for (int state = 0; state < 3; ++state) {
        static const char* const kStates[] = {"normal", "pressed", "disable"};
        for (bool up : {true, false}) {
            const std::string name = std::string(up ? "muser_up_" : "muser_down_") + kStates[state] + ".png";
            // up and state are captured by value, so the lambda keeps its own copies after the
            // loop variables are gone.
            sheet.add(name, 80, 100, [up, state](cairo_t* cr, double w, double h) { arrowButton(cr, w, h, up, state); });
        }
    }
    sheet.add("muser_share.png", 110, 110, [](cairo_t* cr, double w, double h) {
        UiKit::roundButton(cr, w / 2, h / 2, w / 2 - 6, Rgb::hex(0xff8a1e));
        UiKit::caption(cr, "分享", w / 2, h / 2, 30);
    });

    // The single card.
    sheet.add("suser_connect.png", 220, 86, [](cairo_t* cr, double w, double h) {
        UiKit::button(cr, w, h, UiKit::buttonColor("green"), false);
        UiKit::caption(cr, "连接微博", w / 2, h / 2 - 3, 32);
    });
    sheet.add("suser_fromweibo.png", 160, 56, [](cairo_t* cr, double w, double h) {
        // A pill shape: the corner radius is half the inner height.
        DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
        DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 3);
        UiKit::caption(cr, "来自微博", w / 2, h / 2, 24);
    });
    sheet.add("suser_cupbg.png", 300, 250, [](cairo_t* cr, double w, double h) { UiKit::board(cr, 0, 0, w, h, 16); });
    sheet.add("suser_cup_gold.png", 56, 56, [](cairo_t* cr, double w, double h) { cup(cr, w / 2, h / 2, w * 0.42, kGold); });
    sheet.add("suser_cup_mission.png", 56, 56,
              [](cairo_t* cr, double w, double h) { star(cr, w / 2, h / 2 + 2, w * 0.44, kMission); });
}

void loginFrames(SheetLayout& sheet)
{
    // Centred on (481, 315), it frames the login button at y 211 and the close
    // button (and its ring) at (815, 512); its text stands above the reach of
    // the free-gems hint bobbing between the text and the login button.
    sheet.add("doconnect_bg.png", 768, 496, [](cairo_t* cr, double w, double h) {
        // The figure is painted after a cairo_translate to (74, 129), bracketed by save and
        // restore. The offset places it in the board and does not affect anything drawn
        // afterwards.
        UiKit::board(cr, 0, 0, w, h);
        UiKit::ribbon(cr, w * 0.2, 20, w * 0.6, 74, Rgb::hex(0xe0474c));
        UiKit::caption(cr, "连接微博", w / 2, 52, 38);
        UiKit::paragraph(cr, "登录微博，看看好友们打到了哪一关，", 454, 138, 462, 26);
        UiKit::paragraph(cr, "和好友比比谁的奖杯多！", 454, 176, 462, 26);
        ParvelPose pose;
        pose.mood = 1.0;
        pose.cheer = true;
        cairo_save(cr);
        cairo_translate(cr, 74, 129);
        ParvelFigure::paint(cr, 150, 150, 1, pose);
        cairo_restore(cr);
    });
    // This picture is only the caption, with no button shape behind it.
    sheet.add("doconnect_login.png", 300, 100,
              [](cairo_t* cr, double w, double h) { UiKit::caption(cr, "登录微博", w / 2, h / 2 - 4, 40); });
}

void counterFrames(SheetLayout& sheet)
{
    sheet.add("counterbg_s.png", 100, 44, [](cairo_t* cr, double w, double h) {
        // A dark pill whose corner radius is half its inner height.
        DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
        DrawKit::paintFlat(cr, Rgb::hex(0x5a3a22), 3);
    });
}

} // namespace

// Each SheetLayout::named result is passed straight to its helper, which adds pictures to that
// sheet.
void SocialArt::addSheets(std::vector<SheetLayout>& sheets)
{
    rankingFrames(SheetLayout::named(sheets, "Themes/LevelSelect/LevelSel02-hd"));
    loginFrames(SheetLayout::named(sheets, "Themes/scene/WeiboComic-hd"));
    counterFrames(SheetLayout::named(sheets, "Themes/Items/Common01-hd"));
}
