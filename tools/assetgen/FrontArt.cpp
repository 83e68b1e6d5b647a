/*
 * Builds the start-up and front-page art with cairo. addJobs queues three launch pictures as
 * standalone PNG jobs. addCommonFrames fills a sheet it is given with loading, dialog, button and
 * notice frames, and addSheets appends two sheets of its own: the main scene and the comic. Each
 * frame goes to SheetLayout::add as a file name, a pixel size and a lambda that paints into a w by
 * h area; the lambdas capture by value. Shared helpers paint the figure, the monsters, the comic
 * panels and the title, and the public paintMeadow supplies the landscape behind the launch,
 * loading and front pictures.
 */
#include "FrontArt.h"

#include "AssetJobs.h"
#include "CreatureLook.h"
#include "DrawKit.h"
#include "ParvelFigure.h"
#include "Picture.h"
#include "SheetLayout.h"
#include "UiKit.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// Used for the snowflake's spoke angles, the portrait launch picture's rotation and the speech
// bubble's corner arcs.
constexpr double kPi = 3.14159265358979;

// The size field is the suffix in button file names (for example the "m" in btn_blue_m.png),
// paired with that button's pixel size.
struct ButtonSize {
    const char* size;
    int width, height;
};
// Small buttons carry captions centred at (100, 50), like the others at half their width.
const ButtonSize kButtonSizes[] = {{"m", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight}, {"b", 300, 100}, {"s", 200, 100}};

// One button caption frame: the file name it is saved under, the text drawn and the frame's pixel
// size.
struct Caption {
    const char* name;
    const char* text;
    int width, height;
};
// Captions are laid on their button at (0, 0) with anchor (0, 0): same size.
const Caption kCaptions[] = {
    {"btn_blue_m_ok.png", "确定", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight},
    {"btn_green_m_cancel.png", "取消", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight},
    {"btn_blue_ok.png", "确定", 160, 70},
    {"btn_ok.png", "好的", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight},
};

void paintParvel(cairo_t* cr, double cx, double cy, double size, double mood, bool hurt = false)
{
    cairo_save(cr);
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    ParvelPose pose;
    pose.mood = mood;
    pose.hurt = hurt;
    pose.cheer = mood > 0.9;
    ParvelFigure::paint(cr, size, size, 1, pose);
    cairo_restore(cr);
}

// Uses the same centring as paintParvel. Every monster is angry and shows teeth; only colour,
// horns and the frame index vary.
void paintMonster(cairo_t* cr, double cx, double cy, double size, uint32_t color, bool horns, int frame)
{
    CreatureLook look;
    look.color = Rgb::hex(color);
    look.horns = horns;
    look.angry = true;
    look.teeth = true;
    cairo_save(cr);
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    look.paint(cr, size, size, frame);
    cairo_restore(cr);
}

// A comic panel: a white-bordered picture with a caption strip.
void panel(cairo_t* cr, double w, double h, uint32_t sky, const char* text)
{
    // The white frame sits 4 px in from the edge and the sky 14 px in, which leaves a 10 px white
    // border around the picture.
    DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 14);
    DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 5);
    DrawKit::roundedRect(cr, 14, 14, w - 28, h - 28, 8);
    DrawKit::setColor(cr, Rgb::hex(sky));
    cairo_fill(cr);
    cairo_save(cr);
    // The fill consumed the sky path, so the path is rebuilt to clip. The hill ellipse is centred
    // below the bottom edge (h * 1.05), so only its top shows as a green rise inside the sky.
    DrawKit::roundedRect(cr, 14, 14, w - 28, h - 28, 8);
    cairo_clip(cr);
    DrawKit::ellipse(cr, w * 0.5, h * 1.05, w * 0.8, h * 0.35);
    DrawKit::setColor(cr, Rgb::hex(0x7ccf5a));
    cairo_fill(cr);
    cairo_restore(cr);
    // A null text skips the caption strip; the comic cover passes nullptr to get a bare picture.
    if (text) {
        // The strip runs from y 20 to 64, and the paragraph is centred at y 42, its middle, with
        // 30 px kept clear on each side.
        DrawKit::roundedRect(cr, 24, 20, w - 48, 44, 10);
        DrawKit::paintFlat(cr, Rgb::hex(0xfff6d8), 3);
        UiKit::paragraph(cr, text, w / 2, 42, w - 60, 22);
    }
}

// Three lines through the centre at 0, 60 and 120 degrees give six spokes, each reaching 0.42 of
// the size from the centre. The same path is stroked twice: 6 wide in blue, kept by
// stroke_preserve, then 3 wide in white, which leaves a blue outline around white spokes.
void paintSnowflake(cairo_t* cr, double w, double h)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double a = i * kPi / 3;
        cairo_move_to(cr, w / 2 - std::cos(a) * w * 0.42, h / 2 - std::sin(a) * h * 0.42);
        cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.42, h / 2 + std::sin(a) * h * 0.42);
    }
    DrawKit::setColor(cr, Rgb::hex(0x6a8fb5));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    DrawKit::setColor(cr, Rgb{1, 1, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The second caption goes 0.95 of size below the first, at 0.45 of its size. For size 96 it lands
// at cy + 91.2 with size 43.2.
void paintTitle(cairo_t* cr, double cx, double cy, double size)
{
    UiKit::caption(cr, "帕维尔保卫战", cx, cy, size, Rgb::hex(0xffd23f));
    UiKit::caption(cr, "VANTOREL", cx, cy + size * 0.95, size * 0.45, Rgb{1, 1, 1});
}

// The landscape launch picture at any size (1024 x 768 wide units scaled).
void paintLaunch(cairo_t* cr, double w, double h)
{
    FrontArt::paintMeadow(cr, w, h);
    // The layout is in 1024-wide units. The 2048-wide iPad picture gets k = 2, so the title is 192
    // and the figure 520. The portrait picture paints a 960-wide scene, which gives k = 0.9375.
    const double k = w / 1024.0;
    paintTitle(cr, w / 2, h * 0.22, 96 * k);
    paintParvel(cr, w / 2, h * 0.66, 260 * k, 1.0);
    paintMonster(cr, w * 0.2, h * 0.74, 150 * k, 0x9b59d0, true, 1);
    paintMonster(cr, w * 0.8, h * 0.74, 150 * k, 0xe85d5d, false, 2);
}

void addLaunchPicture(AssetJobs& jobs, const char* file, int width, int height, bool portrait)
{
    // The job lambda copies every argument, so it can run after this function returns. It returns
    // false, and adds no file, when PNG encoding gives back nothing.
    jobs.add([=](std::vector<AssetJobs::File>& files) {
        Picture picture(width, height);
        cairo_t* cr = cairo_create(picture.surface());
        if (portrait) {
            // Shown turned by -90 degrees: drawn turned the other way.
            cairo_translate(cr, width, 0);
            // The scene is painted height wide and width tall. After the translate and the quarter
            // turn, user (x, y) lands on device (width - y, x), so in the 640 x 960 picture the
            // scene's top-left corner sits at the picture's top-right and its 960-long axis runs
            // down the picture.
            cairo_rotate(cr, kPi / 2);
            paintLaunch(cr, height, width);
        } else {
            paintLaunch(cr, width, height);
        }
        cairo_destroy(cr);
        std::vector<unsigned char> png = picture.encodePng();
        if (png.empty())
            return false;
        files.push_back({file, std::move(png)});
        return true;
    });
}

// Blue gets all three sizes, green skips "s", and red keeps only "m". That gives 6 size and colour
// pairs, each in a normal and a pressed frame: 12 frames such as btn_green_b_pressed.png.
void addButtons(SheetLayout& sheet)
{
    for (const char* color : {"blue", "green", "red"}) {
        for (const ButtonSize& size : kButtonSizes) {
            if (std::string(color) == "red" && std::string(size.size) != "m")
                continue;
            if (std::string(color) == "green" && std::string(size.size) == "s")
                continue;
            for (bool pressed : {false, true}) {
                const std::string name = std::string("btn_") + color + "_" + size.size + (pressed ? "_pressed" : "") + ".png";
                const Rgb tint = UiKit::buttonColor(color);
                sheet.add(name, size.width, size.height,
                          [tint, pressed](cairo_t* cr, double w, double h) { UiKit::button(cr, w, h, tint, pressed); });
            }
        }
    }
    // The text is copied into a std::string so each lambda owns its own copy. The caption is
    // centred 4 px above the middle at 0.38 of the height: for the 160 x 70 frame, that is y 31 at
    // size 26.6.
    for (const Caption& c : kCaptions) {
        const std::string text = c.text;
        sheet.add(c.name, c.width, c.height, [text](cairo_t* cr, double w, double h) {
            UiKit::caption(cr, text.c_str(), w / 2, h / 2 - 4, h * 0.38);
        });
    }
}

void addDialogFrames(SheetLayout& sheet)
{
    // Sizes the dialogs' layouts imply: content centred on x 401, 412 and
    // 412; the wheel's hub at the middle of the tab frame (412, 275); the
    // title frame tall enough for level information's map preview, which
    // reaches 283 above the dialog's centre. Every board fills its picture.
    sheet.add("woodbg_notice.png", 802, 500, [](cairo_t* cr, double w, double h) { UiKit::board(cr, 0, 0, w, h); });
    sheet.add("woodbg_tab.png", 824, 550, [](cairo_t* cr, double w, double h) {
        UiKit::board(cr, 0, 0, w, h);
        // The tab rail starts inside the board's border and stops the same distance from the right
        // edge.
        UiKit::tabRail(cr, UiKit::kBoardBorder, UiKit::kBoardBorder, w - 2 * UiKit::kBoardBorder);
    });
    sheet.add("woodbg_title.png", 824, 576, [](cairo_t* cr, double w, double h) {
        UiKit::board(cr, 0, 0, w, h);
        // Its body centred 62 below the top, behind titles at 509 to 522.
        UiKit::ribbon(cr, w * 0.25, 31, w * 0.5, 72, Rgb::hex(0xe0474c));
    });
    sheet.add("popup_close.png", 76, 76, [](cairo_t* cr, double w, double h) {
        // The button's centre is raised 2 px and its radius is 32 in the 76 px frame. The cross
        // uses a radius 4 px smaller, 28, so it stays inside the button.
        UiKit::roundButton(cr, w / 2, h / 2 - 2, w / 2 - 6, Rgb::hex(0xe0474c));
        UiKit::cross(cr, w / 2, h / 2 - 2, w / 2 - 10);
    });
    // UiKit::closeRing is passed directly as the painter, so its signature matches the lambdas'
    // (cr, w, h).
    sheet.add("popup_close_frame.png", 96, 96, UiKit::closeRing);
    // Both separator frames draw the same pill, 600 and 420 wide. The radius (h - 4) / 2 = 4 fully
    // rounds the ends of the 8 px tall body.
    sheet.add("sepline.png", 600, 12, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        DrawKit::paintFlat(cr, UiKit::wood().lighter(0.2), 2);
    });
    sheet.add("sepline_s.png", 420, 12, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        DrawKit::paintFlat(cr, UiKit::wood().lighter(0.2), 2);
    });
}

void addLoadingFrames(SheetLayout& sheet)
{
    // As wide as the wide design; centred on any design area.
    sheet.add("loading_bg.png", 1136, 640, [](cairo_t* cr, double w, double h) {
        FrontArt::paintMeadow(cr, w, h);
        // A translucent white plate covers the middle half of the width, from 0.3 to 0.64 of the
        // height.
        DrawKit::roundedRect(cr, w * 0.25, h * 0.3, w * 0.5, h * 0.34, 30);
        DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.55);
        cairo_fill(cr);
        // The figure's size is a fixed 170 px rather than a fraction of the frame.
        paintParvel(cr, w / 2, h * 0.72, 170, 1.0);
    });
    sheet.add("loading_text.png", 260, 60, [](cairo_t* cr, double w, double h) {
        UiKit::caption(cr, "加载中…", w / 2, h / 2, 36);
    });
    sheet.add("loading_star_back.png", 64, 64, [](cairo_t* cr, double w, double h) {
        // The star arguments follow the frame's width: 28 and 15 for this 64 px frame. The 120 px
        // star below gets 54 and 28.
        DrawKit::star(cr, w / 2, h / 2 + 2, w / 2 - 4, w / 4 - 1, 5, 0);
        DrawKit::paintFlat(cr, Rgb::hex(0x9a8a70), 3.5);
    });
    sheet.add("loading_star.png", 120, 120, [](cairo_t* cr, double w, double h) {
        DrawKit::star(cr, w / 2, h / 2 + 4, w / 2 - 6, w / 4 - 2, 5, 0);
        DrawKit::paint(cr, Rgb::hex(0xffd23f), 6);
    });
}

void addNoticeFrames(SheetLayout& sheet)
{
    sheet.add("nostone_top.png", 420, 90, [](cairo_t* cr, double w, double h) {
        UiKit::ribbon(cr, 0, 4, w, h - 8, Rgb::hex(0x3d9be9));
        UiKit::gem(cr, w / 2, h / 2 - 4, 26);
    });
    struct Notice {
        const char* name;
        const char* line1;
        const char* line2;
    };
    for (const Notice& n : {Notice{"toweibo_getstone_rate.png", "感谢您的评价！", "送您200颗宝石"},
                            Notice{"toweibo_getstone_weibo.png", "首次登录微博成功！", "送您200颗宝石"}}) {
        // Both lines are copied into strings because each Notice lives only for this loop pass.
        const std::string first = n.line1, second = n.line2;
        // Centred 62 above the notice's separator: no taller than twice that
        // less the line's half width, so the text clears the line.
        sheet.add(n.name, 460, 104, [first, second](cairo_t* cr, double w, double h) {
            // With h = 104, the first line sits at y 27. The gem and the second line share y 75,
            // and the second line is centred to the gem's right at 0.58 of the width.
            UiKit::caption(cr, first.c_str(), w / 2, h * 0.26, 36, Rgb::hex(0xffd23f));
            UiKit::gem(cr, w * 0.2, h * 0.72, 24);
            UiKit::caption(cr, second.c_str(), w * 0.58, h * 0.72, 34);
        });
    }
    // The bubble sits in the frame's top part so that, centred where the
    // settings screen puts it, it floats above the connect button.
    // One outline goes round the body and its tail.
    sheet.add("toweibo_freestone.png", 210, 160, [](cairo_t* cr, double w, double) {
        // The body spans y 4 to 54 of the 160 px frame and the tail reaches y 70, so the rest of
        // the frame stays empty. new_sub_path stops the first arc from joining any earlier current
        // point.
        const double left = 4, top = 4, right = w - 4, bottom = 54, radius = 18;
        cairo_new_sub_path(cr);
        cairo_arc(cr, right - radius, top + radius, radius, -kPi / 2, 0);
        cairo_arc(cr, right - radius, bottom - radius, radius, 0, kPi / 2);
        // The outline runs clockwise, so the bottom edge is traced right to left. The tail is
        // inserted into it there: down to (0.22 w, 70), then back to the edge at 0.3 w, which is x
        // 94.5, 46.2 and 63 for w = 210.
        cairo_line_to(cr, w * 0.45, bottom);
        cairo_line_to(cr, w * 0.22, 70);
        cairo_line_to(cr, w * 0.3, bottom);
        cairo_arc(cr, left + radius, bottom - radius, radius, kPi / 2, kPi);
        cairo_arc(cr, left + radius, top + radius, radius, kPi, 1.5 * kPi);
        cairo_close_path(cr);
        DrawKit::paintPanel(cr, Rgb::hex(0xfff2a0), 3.5);
        UiKit::caption(cr, "登录送宝石！", w / 2, 30, 24, Rgb::hex(0xff8a1e));
    });
    // Until a news picture arrives (it covers the middle) the board says so.
    sheet.add("news_bg.png", 760, 500, [](cairo_t* cr, double w, double h) {
        UiKit::board(cr, 0, 0, w, h);
        UiKit::caption(cr, "最新消息", w / 2, 52, 34, Rgb::hex(0xffd23f));
        // At 130 px the figure stays between the title at y 52 and the message at 0.7 of the
        // height.
        paintParvel(cr, w * 0.5, h * 0.45, 130, 1.0);
        UiKit::caption(cr, "暂时没有新消息，敬请期待！", w / 2, h * 0.7, 28, Rgb::hex(0x7a4a1a));
    });
    // This frame is drawn exactly like popup_close.png, under its own name.
    sheet.add("news_close.png", 76, 76, [](cairo_t* cr, double w, double h) {
        UiKit::roundButton(cr, w / 2, h / 2 - 2, w / 2 - 6, Rgb::hex(0xe0474c));
        UiKit::cross(cr, w / 2, h / 2 - 2, w / 2 - 10);
    });
    sheet.add("UserHead.png", 50, 50, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 2, 2, w - 4, h - 4, 8);
        DrawKit::paintFlat(cr, Rgb::hex(0xb7d7f0), 2.5);
        DrawKit::ellipse(cr, w / 2, h * 0.4, w * 0.18, h * 0.18);
        DrawKit::paintFlat(cr, Rgb::hex(0x5a7da0), 2);
        DrawKit::ellipse(cr, w / 2, h * 0.92, w * 0.32, h * 0.25);
        DrawKit::paintFlat(cr, Rgb::hex(0x5a7da0), 2);
    });
}

SheetLayout mainSceneSheet()
{
    SheetLayout sheet;
    // The path names the sheet; HudArt::addSheets matches sheets by this field as well.
    sheet.path = "Themes/scene/mainscene-hd";
    // Wide enough for the 1136 design.
    sheet.add("front_bg.png", 1136, 640, [](cairo_t* cr, double w, double h) {
        FrontArt::paintMeadow(cr, w, h);
        paintTitle(cr, w / 2, 110, 84);
        paintMonster(cr, w * 0.16, h * 0.58, 130, 0x9b59d0, true, 1);
        paintMonster(cr, w * 0.86, h * 0.6, 110, 0xe85d5d, false, 3);
    });
    sheet.add("front_go_bg.png", 320, 230, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h * 0.62, w / 2 - 6, h * 0.36);
        DrawKit::paint(cr, UiKit::wood(), 5);
        DrawKit::ellipse(cr, w / 2, h * 0.58, w / 2 - 26, h * 0.28);
        DrawKit::paintFlat(cr, UiKit::wood().lighter(0.3), 3);
    });
    // The button is shifted down 10 px and made 20 px shorter, leaving 10 px free above and below.
    // The caption is drawn after restore, so it stays at the frame's true middle.
    sheet.add("front_go_btn.png", 250, 150, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, 0, 10);
        UiKit::button(cr, w, h - 20, UiKit::buttonColor("orange"), false);
        cairo_restore(cr);
        UiKit::caption(cr, "开始", w / 2, h / 2, 56);
    });
    sheet.add("front_news_bg.png", 200, 200, [](cairo_t* cr, double w, double h) {
        // The path is the triangle (0, 0), (w, 0), (w, h), which fills the top-right half of the
        // frame.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, 0);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 4);
    });
    sheet.add("front_snow.png", 40, 40, paintSnowflake);
    struct Round {
        const char* stem;
        const char* text;
        uint32_t color;
    };
    // The two buttons each get a normal and a pressed frame, named stem + "_normal.png" or
    // "_pressed.png". A pressed caption moves 2 px down.
    for (const Round& r : {Round{"front_help", "帮助", 0x3d9be9}, Round{"front_setting", "设置", 0x5cc14a}}) {
        for (bool pressed : {false, true}) {
            const std::string text = r.text;
            const Rgb color = Rgb::hex(r.color);
            sheet.add(std::string(r.stem) + (pressed ? "_pressed.png" : "_normal.png"), 180, 110,
                      [text, color, pressed](cairo_t* cr, double w, double h) {
                          UiKit::button(cr, w, h, color, pressed);
                          UiKit::caption(cr, text.c_str(), w / 2, h / 2 - 4 + (pressed ? 2 : 0), 40);
                      });
        }
    }
    for (bool pressed : {false, true}) {
        sheet.add(pressed ? "front_news_pressed.png" : "front_news_normal.png", 80, 80,
                  [pressed](cairo_t* cr, double w, double h) {
                      UiKit::roundButton(cr, w / 2, h / 2, w / 2 - 6,
                                         pressed ? Rgb::hex(0xffd23f).darker(0.85) : Rgb::hex(0xffd23f));
                      UiKit::caption(cr, "!", w / 2, h / 2, 40, Rgb::hex(0xe0474c));
                  });
    }
    return sheet;
}

SheetLayout comicSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/scene/WeiboComic-hd";
    sheet.add("comic_1.png", 540, 320, [](cairo_t* cr, double w, double h) {
        panel(cr, w, h, 0x9fdcff, "草原上，帕维尔快乐地生活着。");
        paintParvel(cr, w / 2, h * 0.62, 170, 1.0);
    });
    sheet.add("comic_2.png", 420, 280, [](cairo_t* cr, double w, double h) {
        panel(cr, w, h, 0xffb38a, "突然，怪物们出现了！");
        paintMonster(cr, w * 0.3, h * 0.66, 130, 0x9b59d0, true, 1);
        paintMonster(cr, w * 0.7, h * 0.66, 120, 0xe85d5d, false, 2);
    });
    sheet.add("comic_3.png", 200, 150, [](cairo_t* cr, double w, double h) {
        DrawKit::star(cr, w / 2, h / 2, w / 2 - 6, w / 3.2, 10, 0.1);
        DrawKit::paint(cr, Rgb::hex(0xfff06a), 4);
        UiKit::caption(cr, "哇！", w / 2, h / 2, 44, Rgb::hex(0xe0474c));
    });
    sheet.add("comic_4.png", 440, 300, [](cairo_t* cr, double w, double h) {
        panel(cr, w, h, 0xc9b8ff, "它们想抓走帕维尔！");
        // The negative mood and the hurt flag show the figure threatened; a mood this low never
        // sets cheer.
        paintParvel(cr, w * 0.32, h * 0.64, 130, -0.6, true);
        paintMonster(cr, w * 0.7, h * 0.62, 150, 0x9b59d0, true, 3);
    });
    sheet.add("comic_5.png", 560, 320, [](cairo_t* cr, double w, double h) {
        panel(cr, w, h, 0xa8f0c0, "快建造防御塔，保护帕维尔！");
        // The three towers stand at 0.25, 0.5 and 0.75 of the width, which is x 140, 280 and 420
        // for w = 560. Each has a star just above its top.
        for (int i = 0; i < 3; ++i) {
            const double x = w * (0.25 + 0.25 * i);
            DrawKit::roundedRect(cr, x - 30, h * 0.5, 60, 90, 12);
            DrawKit::paint(cr, Rgb::hex(0xb9a58c), 4);
            DrawKit::star(cr, x, h * 0.46, 30, 14, 5, 0);
            DrawKit::paint(cr, Rgb::hex(0xffd23f), 4);
        }
    });
    // The card fills the top of the picture only: when the cover flies up
    // enlarged its lower edge leaves the screen instead of crossing it.
    sheet.add("comic_cover.png", 440, 300, [](cairo_t* cr, double w, double) {
        // The panel gets the full width but only 176 of the 300 px height, and the title is
        // centred in that card.
        const double card = 176;
        panel(cr, w, card, 0xffe38a, nullptr);
        paintTitle(cr, w / 2, card * 0.5, 50);
    });
    sheet.add("comic_6.png", 620, 360, [](cairo_t* cr, double w, double h) {
        panel(cr, w, h, 0x9fdcff, "保卫帕维尔，冒险开始了！");
        paintParvel(cr, w / 2, h * 0.62, 190, 1.0);
    });
    sheet.add("comic_start.png", 420, 60, [](cairo_t* cr, double w, double h) {
        UiKit::caption(cr, "点击屏幕继续", w / 2, h / 2, 36);
    });
    return sheet;
}

} // namespace

void FrontArt::paintMeadow(cairo_t* cr, double w, double h)
{
    // A vertical gradient from a deeper blue at the top to a pale blue at the bottom covers the
    // whole area before anything else is drawn.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.48, 0.78, 0.96);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.78, 0.93, 1.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The generator is seeded with the constant 7. Cloud positions come from its range calls as
    // fractions of w and h, so they scale with the picture.
    Lcg random(7);
    for (int i = 0; i < 5; ++i) {
        const double x = random.range(0.05, 0.95) * w, y = random.range(0.08, 0.35) * h;
        // The three lobes of each cloud go into one path and one fill, so their overlaps are not
        // painted twice at 0.85 alpha. The middle lobe is raised by 0.02 of the height.
        for (int j = 0; j < 3; ++j)
            DrawKit::ellipse(cr, x + (j - 1) * 0.05 * w, y - (j == 1 ? 0.02 * h : 0), 0.05 * w, 0.035 * h);
        DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.85);
        cairo_fill(cr);
    }
    // Both hills are ellipses centred below the bottom edge, so only their tops show. The darker
    // one is painted second and overlaps the first.
    DrawKit::ellipse(cr, w * 0.25, h * 1.02, w * 0.55, h * 0.42);
    DrawKit::paint(cr, Rgb::hex(0x8fd468), 5);
    DrawKit::ellipse(cr, w * 0.8, h * 1.05, w * 0.6, h * 0.4);
    DrawKit::paint(cr, Rgb::hex(0x6cc24a), 5);
}

// Fills the caller's sheet with loading, dialog, button and notice frames, in that order.
void FrontArt::addCommonFrames(SheetLayout& common)
{
    addLoadingFrames(common);
    addDialogFrames(common);
    addButtons(common);
    addNoticeFrames(common);
}

// Appends the two sheets built here. Their frames are added to the sheets when these functions
// run.
void FrontArt::addSheets(std::vector<SheetLayout>& sheets)
{
    sheets.push_back(mainSceneSheet());
    sheets.push_back(comicSheet());
}

void FrontArt::addJobs(AssetJobs& jobs)
{
    // The portrait picture is drawn rotated. The two landscape pictures use k = 1 and k = 2 of the
    // 1024-unit layout.
    addLaunchPicture(jobs, "Default@2x.png", 640, 960, true);
    addLaunchPicture(jobs, "Default-Landscape~ipad.png", 1024, 768, false);
    addLaunchPicture(jobs, "Default-Landscape@2x~ipad.png", 2048, 1536, false);
}
