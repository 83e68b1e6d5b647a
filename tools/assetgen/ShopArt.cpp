/*
 * Draws the shop pictures. The main shop sheet (props, packs, figure choices) and the gem shop
 * sheet are each built whole and appended. The frames for gem shortage notices are added to the
 * common items sheet, which is found or created by its path. Each frame is a name, a pixel size
 * and a painter lambda that copies the strings it needs, because painting runs later, when the
 * writer renders the sheet. Small helpers for price tags, slots, panels and padlocks share a few
 * fixed colours.
 */
#include "ShopArt.h"

#include "DrawKit.h"
#include "EffectArt.h"
#include "ParvelFigure.h"
#include "SheetLayout.h"
#include "UiKit.h"

#include <cmath>
#include <string>

namespace {

const Rgb kInk = Rgb::hex(0x4a2a12);
const Rgb kGold = Rgb::hex(0xffd23f);
const Rgb kNight = Rgb::hex(0x2f4f7a);

// Same search as SheetLayout::named: the sheet with this path, or a new empty one appended at the
// end. The reference stays good only until the vector grows again, so the caller uses it at once.
SheetLayout& sheetNamed(std::vector<SheetLayout>& sheets, const std::string& path)
{
    for (SheetLayout& sheet : sheets)
        if (sheet.path == path)
            return sheet;
    sheets.push_back(SheetLayout{path, {}});
    return sheets.back();
}

// Prop kinds of the shop order (bomb first).
const int kPropKinds[5] = {4, 3, 2, 1, 0};

// The gem sits 1.1 sizes left of the centre with radius 0.55 size, and the amount sits 0.35 size
// right of it. The prop buy faces pass size 32 at x 82.8, which puts the gem at 47.6 with radius
// 17.6 and the amount at 94.
void priceTag(cairo_t* cr, double cx, double cy, double size, const std::string& amount)
{
    UiKit::gem(cr, cx - size * 1.1, cy, size * 0.55);
    UiKit::caption(cr, amount.c_str(), cx + size * 0.35, cy, size);
}

void darkSlot(cairo_t* cr, double x, double y, double w, double h)
{
    // A radius of half the height rounds the ends into full semicircles.
    DrawKit::roundedRect(cr, x, y, w, h, h / 2);
    DrawKit::paintFlat(cr, kNight, 3);
}

// A parchment panel with a wooden rim.
void panel(cairo_t* cr, double w, double h)
{
    // The wooden rim starts 4 pixels in and the parchment 16 pixels in, leaving a 12 pixel wooden
    // border.
    DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 24);
    DrawKit::paintPanel(cr, UiKit::wood().lighter(0.1), 4);
    DrawKit::roundedRect(cr, 16, 16, w - 32, h - 32, 18);
    DrawKit::paintFlat(cr, UiKit::parchment(), 3);
}

// The shackle is the upper half of a circle above the body, stroked twice on the same arc: a wide
// dark stroke, then a thinner grey one on top, which leaves dark edges. new_sub_path keeps each
// arc from joining a previous point.
void padlock(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - r * 0.35, r * 0.5, M_PI, 2 * M_PI);
    DrawKit::stroke(cr, DrawKit::ink(), r * 0.28);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - r * 0.35, r * 0.5, M_PI, 2 * M_PI);
    DrawKit::stroke(cr, Rgb::hex(0xb8c0c8), r * 0.14);
    // The gold body starts at the shackle's ends, cy - 0.35 r, and the keyhole sits 0.15 r below
    // cy.
    DrawKit::roundedRect(cr, cx - r * 0.75, cy - r * 0.35, r * 1.5, r * 1.15, r * 0.2);
    DrawKit::paint(cr, kGold, std::max(2.0, r * 0.1));
    DrawKit::ellipse(cr, cx, cy + r * 0.15, r * 0.14, r * 0.18);
    DrawKit::setColor(cr, DrawKit::ink());
    cairo_fill(cr);
}

void addShopFrame(SheetLayout& sheet)
{
    sheet.add("shop_mainbg.png", 960, 640, [](cairo_t* cr, double w, double h) {
        // The board starts 36 pixels down, leaving a transparent strip along the top.
        UiKit::board(cr, 0, 36, w, h - 36, 26);
    });
    // Centred 69 left of the close button: a wooden arm reaching from the
    // prop bar's end to the ring under the button at its right end.
    sheet.add("shop_close_bg.png", 236, 96, [](cairo_t* cr, double w, double h) {
        // The ring's centre sits half the height from the right edge, and the arm runs from x 30
        // to that centre, so its right end is hidden under the ring: at 236 by 96 the arm spans 30
        // to 188 and the ring fills 140 to 236.
        const double ringX = w - h / 2;
        DrawKit::roundedRect(cr, 30, h / 2 - 20, ringX - 30, 40, 20);
        DrawKit::paintPanel(cr, UiKit::wood().darker(0.85), 4);
        for (double boltX : {52.0, 98.0}) {
            DrawKit::ellipse(cr, boltX, h / 2, 5, 5);
            DrawKit::paintFlat(cr, UiKit::wood().lighter(0.35), 2);
        }
        cairo_save(cr);
        // closeRing is given an h by h area at the origin, so the shift puts that square at the
        // frame's right end.
        cairo_translate(cr, ringX - h / 2, 0);
        UiKit::closeRing(cr, h, h);
        cairo_restore(cr);
    });
    sheet.add("shop_stone_bg.png", 170, 56, [](cairo_t* cr, double w, double h) {
        darkSlot(cr, 3, 5, w - 6, h - 10);
        UiKit::gem(cr, 22, h / 2, 15);
    });
    sheet.add("shop_stone_add.png", 52, 52, [](cairo_t* cr, double w, double h) {
        UiKit::roundButton(cr, w / 2, h / 2 - 2, w / 2 - 5, UiKit::buttonColor("green"));
        UiKit::caption(cr, "+", w / 2, h / 2 - 3, 34);
    });
    const char* const stems[3] = {"shop_title_magic", "shop_title_pack", "shop_title_parvel"};
    const char* const texts[3] = {"道具", "礼包", "帕维尔"};
    // Pairs stems and captions by index and makes an active and a disabled tab of each, six frames
    // in all; the disabled caption sits 8 below centre instead of 4.
    for (int i = 0; i < 3; ++i) {
        for (bool active : {true, false}) {
            // A copy owned by the painter, which runs only when the sheet is rendered.
            const std::string text = texts[i];
            sheet.add(std::string(stems[i]) + (active ? "_active.png" : "_disable.png"), 170, 72,
                      [text, active](cairo_t* cr, double w, double h) {
                          UiKit::tab(cr, w, h, active);
                          UiKit::caption(cr, text.c_str(), w / 2, h / 2 + (active ? 4 : 8), 30,
                                         active ? Rgb{1, 1, 1} : Rgb::hex(0xf1e2c4));
                      });
        }
    }
}

void addPropFrames(SheetLayout& sheet)
{
    // Slots centred where the highlights and the touch areas sit.
    sheet.add("shop_magic_topbg.png", 830, 100, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 24);
        DrawKit::paintPanel(cr, UiKit::wood().darker(0.85), 4);
        for (int order = 0; order < 5; ++order) {
            // Five slots 110 apart from x 196, so the centres are 196, 306, 416, 526 and 636, each
            // holding the prop that kPropKinds gives for its position.
            const double cx = 196 + 110 * order;
            DrawKit::ellipse(cr, cx, 43, 38, 36);
            DrawKit::paintFlat(cr, UiKit::parchment(), 3);
            EffectArt::propIcon(cr, kPropKinds[order], cx, 43, 26);
        }
        UiKit::caption(cr, "我的道具", 70, h / 2, 24, kGold);
    });
    sheet.add("shop_magic_counter.png", 46, 32, [](cairo_t* cr, double w, double h) {
        darkSlot(cr, 2, 2, w - 4, h - 4);
    });
    // Laid 25 units right of and 7 above its slot: the cover is drawn
    // off-centre so that it sits on the slot.
    sheet.add("shop_item_locked.png", 150, 100, [](cairo_t* cr, double, double) {
        // The cover's circle is centred at x 50 of a 150 wide frame, which gives the off-centre
        // placement noted above.
        DrawKit::ellipse(cr, 50, 57, 40, 38);
        DrawKit::setColor(cr, Rgb::hex(0x5a4a3a), 0.9);
        cairo_fill(cr);
        padlock(cr, 50, 60, 22);
    });
    sheet.add("shop_magic_highlight.png", 100, 100, [](cairo_t* cr, double w, double h) {
        // A ring around the slot; the icon inside stays clear.
        DrawKit::ellipse(cr, w / 2, h / 2, 45, 43);
        DrawKit::stroke(cr, kGold.lighter(0.4), 10);
        // The orange ring is drawn inside the pale one, three units smaller in each radius.
        DrawKit::ellipse(cr, w / 2, h / 2, 42, 40);
        DrawKit::stroke(cr, Rgb::hex(0xff8a1e), 5);
    });
    struct Item {
        const char* stem;
        const char* title;
        const char* text;
        const char* price;
    };
    // Listed in shop position order, so the entry at position 0 pairs with kind kPropKinds[0].
    const Item items[5] = {
        {"bomb", "炸弹", "清除地图上的一个障碍物，\n拿到里面的宝物。", "50"},
        {"blood", "帕维尔生命", "为帕维尔恢复生命，\n让他坚持得更久。", "50"},
        {"speed", "加速", "所有防御塔攻击加速，\n持续15秒。", "10"},
        {"ice", "冰冻", "冻住场上所有怪物，\n持续8秒。", "25"},
        {"slow", "减速", "让场上所有怪物\n走得更慢。", "25"},
    };
    for (int order = 0; order < 5; ++order) {
        const Item item = items[order];
        const int kind = kPropKinds[order];
        sheet.add(std::string("shop_item_") + item.stem + ".png", 220, 220, [kind](cairo_t* cr, double w, double h) {
            DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.8);
            DrawKit::ellipse(cr, w / 2, h / 2, 84, 84);
            DrawKit::paint(cr, Rgb::hex(0xfff6d8), 5);
            EffectArt::propIcon(cr, kind, w / 2, h / 2, 62);
        });
        const std::string title = item.title, text = item.text;
        sheet.add(std::string("shop_text_") + item.stem + ".png", 440, 170, [title, text](cairo_t* cr, double w, double) {
            UiKit::caption(cr, title.c_str(), w / 2, 34, 40, kGold);
            UiKit::paragraph(cr, text.c_str(), w / 2, 112, w - 20, 28);
        });
    }
    // One buy face per distinct price in the items table: positions sharing 50 or 25 reuse one
    // picture, and the orange background is a frame of its own.
    for (const char* price : {"50", "10", "25"}) {
        const std::string amount = price;
        sheet.add(std::string("shop_btn_buy_") + price + ".png", 230, 84, [amount](cairo_t* cr, double w, double h) {
            priceTag(cr, w * 0.36, h / 2 - 4, 32, amount);
            UiKit::caption(cr, "购买", w * 0.78, h / 2 - 4, 28);
        });
    }
    sheet.add("shop_btn_buybg.png", 230, 84, [](cairo_t* cr, double w, double h) {
        UiKit::button(cr, w, h, UiKit::buttonColor("orange"), false);
    });
    sheet.add("shop_magic_botbg.png", 830, 330, [](cairo_t* cr, double w, double h) { panel(cr, w, h); });
}

void addPackAndLockFrames(SheetLayout& sheet)
{
    // Centred at (479, 268), just below the bar of counters (its bottom at 431).
    sheet.add("shop_locked_bg.png", 830, 320, [](cairo_t* cr, double w, double h) {
        panel(cr, w, h);
        // Darkens the panel's parchment with a translucent grey over the same inner rectangle,
        // leaving the rim as it is.
        DrawKit::roundedRect(cr, 16, 16, w - 32, h - 32, 18);
        DrawKit::setColor(cr, Rgb::hex(0x7a6a5a), 0.35);
        cairo_fill(cr);
    });
    for (const auto& [name, text] : {std::pair<const char*, const char*>{"shop_locked_magic.png", "通过第7关后开放道具"},
                                     {"shop_locked_pack.png", "通过第24关后开放礼包"}}) {
        const std::string line = text;
        sheet.add(name, 560, 220, [line](cairo_t* cr, double w, double) {
            padlock(cr, w / 2, 70, 56);
            UiKit::caption(cr, line.c_str(), w / 2, 175, 36);
        });
    }
    // Two packs; their buy buttons sit on the bottom band.
    sheet.add("shop_pack_botbg.png", 830, 330, [](cairo_t* cr, double w, double h) {
        panel(cr, w, h);
        // Amounts by shop position. Zero entries are skipped, so the small pack shows four icons
        // and the large pack five.
        const int small[5] = {2, 0, 10, 5, 5};
        const int large[5] = {5, 10, 20, 10, 10};
        for (int pack = 0; pack < 2; ++pack) {
            // Both packs share one frame, centred at x 205 and 622.
            const double cx = pack == 0 ? 205 : 622;
            DrawKit::roundedRect(cr, cx - 190, 30, 380, 180, 18);
            DrawKit::paintFlat(cr, Rgb::hex(pack == 0 ? 0xcfe9ff : 0xffe0c2), 3);
            UiKit::caption(cr, pack == 0 ? "小礼包" : "大礼包", cx, 58, 32, kGold);
            const int* amounts = pack == 0 ? small : large;
            int shown = 0;
            for (int order = 0; order < 5; ++order) {
                if (amounts[order] == 0)
                    continue;
                // Icons sit 75 apart from cx - 150. The small pack's four shift right by 38 to
                // stay centred, running from cx - 112 to cx + 113, against cx - 150 to cx + 150
                // for the large pack's five.
                const double x = cx - 150 + 75 * (shown % 5) - (pack == 0 ? -38 : 0);
                EffectArt::propIcon(cr, kPropKinds[order], x, 118, 22);
                UiKit::caption(cr, ("x" + std::to_string(amounts[order])).c_str(), x + 4, 172, 24);
                ++shown;
            }
        }
    });
    sheet.add("shop_bestbuy.png", 150, 96, [](cairo_t* cr, double w, double h) {
        DrawKit::star(cr, w / 2, h / 2, h / 2 - 4, h / 3, 12, 0);
        DrawKit::paint(cr, Rgb::hex(0xe0474c), 3.5);
        UiKit::caption(cr, "超值!", w / 2, h / 2, 28);
    });
    for (const auto& [name, amount] : {std::pair<const char*, const char*>{"shop_btn_buy_210.png", "299"},
                                       {"shop_btn_buy_350.png", "699"}}) {
        const std::string text = amount;
        sheet.add(name, 230, 84, [text](cairo_t* cr, double w, double h) {
            priceTag(cr, w * 0.4, h / 2 - 4, 32, text);
            UiKit::caption(cr, "购买", w * 0.8, h / 2 - 4, 26);
        });
    }
}

void addFigureFrames(SheetLayout& sheet)
{
    sheet.add("shop_hole_bg.png", 200, 300, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 6, 6, w - 12, h - 12, 60);
        DrawKit::paintPanel(cr, Rgb::hex(0x6a4a2a), 4);
        DrawKit::roundedRect(cr, 20, 20, w - 40, h - 40, 50);
        DrawKit::paintFlat(cr, Rgb::hex(0x3a2616), 3);
    });
    sheet.add("shop_hole_border.png", 26, 420, [](cairo_t* cr, double w, double h) {
        // The radius is half the inner width, so the thin strip has round ends.
        DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, (w - 6) / 2);
        DrawKit::paint(cr, UiKit::wood(), 3);
    });
    sheet.add("shop_hole_light.png", 190, 290, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h * 0.6, w * 0.6, Rgb::hex(0xfff2a0), 0.9);
    });
    sheet.add("shop_hole_cover.png", 200, 300, [](cairo_t* cr, double w, double h) {
        // Four planks 68 apart, each 60 high, cover y 20 to 284; the factor passed to darker falls
        // by 0.05 per plank.
        for (int plank = 0; plank < 4; ++plank) {
            DrawKit::roundedRect(cr, 10, 20 + plank * 68, w - 20, 60, 10);
            DrawKit::paint(cr, UiKit::wood().darker(0.9 - 0.05 * plank), 3.5);
        }
        padlock(cr, w / 2, h / 2, 40);
    });
    struct Plate {
        const char* name;
        const char* text;
        bool locked;
    };
    const Plate plates[7] = {
        {"shop_hole_boy.png", "帕维尔", false},          {"shop_hole_girl.png", "帕维尔妹妹", false},
        {"shop_hole_fat.png", "胖胖帕维尔", false},      {"shop_hole_old.png", "老爷爷帕维尔", false},
        {"shop_hole_girl_locked.png", "第30关金杯", true}, {"shop_hole_fat_locked.png", "第50关金杯", true},
        {"shop_hole_old_locked.png", "第70关金杯", true},
    };
    for (const Plate& plate : plates) {
        const std::string text = plate.text;
        const bool locked = plate.locked;
        // Locked plates get a grey face and a light caption instead of the wooden face and white
        // text.
        sheet.add(plate.name, 190, 56, [text, locked](cairo_t* cr, double w, double h) {
            DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, 14);
            DrawKit::paint(cr, locked ? Rgb::hex(0x9a8a7a) : UiKit::wood().lighter(0.2), 3.5);
            UiKit::caption(cr, text.c_str(), w / 2, h / 2, 24, locked ? Rgb::hex(0xe8e0d0) : Rgb{1, 1, 1});
        });
    }
    struct Button {
        const char* name;
        const char* text;
        const char* color;
    };
    // A null colour gives the grey of the locked button, and an empty text skips the caption, so
    // the parvel buy background is a plain orange button.
    for (const Button& b : {Button{"shop_btn_locked.png", "未解锁", nullptr}, Button{"shop_btn_select.png", "选择", "blue"},
                            Button{"shop_btn_using.png", "使用中", "green"},
                            Button{"shop_btn_parvel_buybg.png", "", "orange"}}) {
        const std::string text = b.text;
        const Rgb color = b.color ? UiKit::buttonColor(b.color) : Rgb::hex(0x9a9a9a);
        sheet.add(b.name, 190, 76, [text, color](cairo_t* cr, double w, double h) {
            UiKit::button(cr, w, h, color, false);
            if (!text.empty())
                UiKit::caption(cr, text.c_str(), w / 2, h / 2 - 4, 28);
        });
    }
    // Price faces on a transparent frame the same 190 by 76 size as the buttons.
    for (const auto& [name, amount] : {std::pair<const char*, const char*>{"shop_btn_parvel_buy_150.png", "800"},
                                       {"shop_btn_parvel_buy_250.png", "1800"},
                                       {"shop_btn_parvel_buy_350.png", "2800"}}) {
        const std::string text = amount;
        sheet.add(name, 190, 76, [text](cairo_t* cr, double w, double h) { priceTag(cr, w / 2 + 6, h / 2 - 4, 28, text); });
    }
    sheet.add("shop_buyparvel_text.png", 600, 130, [](cairo_t* cr, double w, double h) {
        UiKit::paragraph(cr, "确定要花费宝石\n购买这个帕维尔形象吗？", w / 2, h / 2, w - 20, 34);
    });
    // Sized by UiKit's medium button constants and holding only the caption.
    sheet.add("shop_buyparvel_buy.png", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, [](cairo_t* cr, double w, double h) {
        UiKit::caption(cr, "购买", w / 2, h / 2 - 4, 38);
    });
}

SheetLayout shopSheet()
{
    // All four groups go into one sheet; the packer decides their positions, so the order here
    // only matters among frames of equal height and width.
    SheetLayout sheet;
    sheet.path = "Themes/LevelSelect/Shop01-hd";
    addShopFrame(sheet);
    addPropFrames(sheet);
    addPackAndLockFrames(sheet);
    addFigureFrames(sheet);
    return sheet;
}

void gemPile(cairo_t* cr, double cx, double cy, int gems)
{
    // Drawn from the last gem to the first, so gem 0 ends on top. Gems fill rows of three, with
    // columns 22 apart around cx; each row is 18 higher, and odd gems sit 6 lower. For five gems,
    // gem 4 lands at (cx, cy - 18) and gem 3 at (cx - 22, cy - 12).
    for (int i = gems - 1; i >= 0; --i) {
        const double dx = (i % 3 - 1) * 22.0, dy = -(i / 3) * 18.0 + (i % 2) * 6;
        UiKit::gem(cr, cx + dx, cy + dy, 18);
    }
}

SheetLayout stoneShopSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/LevelSelect/Shop02-hd";
    sheet.add("buystone_bg.png", 960, 640, [](cairo_t* cr, double w, double h) {
        UiKit::board(cr, 0, 36, w, h - 36, 26);
        darkSlot(cr, 340, 162, 280, 44);
        UiKit::gem(cr, 366, 184, 16);
        UiKit::caption(cr, "我的宝石", 250, 184, 26, kInk.lighter(0.9));
    });
    // Transparent but for each product's picture and amount; the buttons show
    // through from below. As high as the background, so the products stand
    // at their own places, clear of the gem row above them.
    sheet.add("buystone_buy.png", 840, 640, [](cairo_t* cr, double, double h) {
        // Positions are given from the bottom and flipped by cy = h - y, so 334 and 152 put the
        // rows at 306 and 488 in the 640 high frame. Each product's pile grows with its index: 2,
        // 4, 6 and 8 gems.
        const int amounts[4] = {200, 800, 2000, 4599};
        const double xs[4] = {254, 586, 254, 586}, ys[4] = {334, 334, 152, 152};
        for (int i = 0; i < 4; ++i) {
            const double cx = xs[i], cy = h - ys[i];
            gemPile(cr, cx - 68, cy - 12, 2 + i * 2);
            UiKit::caption(cr, std::to_string(amounts[i]).c_str(), cx + 62, cy - 26, 38, kGold);
            UiKit::caption(cr, "宝石", cx + 62, cy + 14, 24);
            DrawKit::roundedRect(cr, cx - 122, cy + 22, 120, 34, 17);
            DrawKit::setColor(cr, Rgb::hex(0x1d3350), 0.85);
            cairo_fill(cr);
        }
    });
    for (bool pressed : {false, true}) {
        sheet.add(pressed ? "buystone_buy_pressed.png" : "buystone_buy_normal.png", 300, 150,
                  [pressed](cairo_t* cr, double w, double h) {
                      // The pressed face uses a darker card and halves the highlight's opacity
                      // from 0.2 to 0.1.
                      UiKit::card(cr, 0, 0, w, h, pressed ? kNight.darker(0.75) : kNight.lighter(0.15));
                      DrawKit::roundedRect(cr, 12, 10, w - 24, h * 0.25, 12);
                      DrawKit::setColor(cr, Rgb{1, 1, 1}, pressed ? 0.1 : 0.2);
                      cairo_fill(cr);
                  });
    }
    sheet.add("buystone_tab_bg.png", 480, 84, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 8, w - 8, h - 16, (h - 16) / 2);
        DrawKit::paintPanel(cr, UiKit::wood().darker(0.8), 4);
    });
    for (const auto& [stem, text] : {std::pair<const char*, const char*>{"buystone_tab_buy", "购买宝石"},
                                     {"buystone_tab_free", "免费宝石"}}) {
        for (bool active : {true, false}) {
            const std::string caption = text;
            sheet.add(std::string(stem) + (active ? "_active.png" : "_disable.png"), 200, 64,
                      [caption, active](cairo_t* cr, double w, double h) {
                          DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
                          DrawKit::paintPanel(cr, active ? Rgb::hex(0xffc94a) : Rgb::hex(0xc9a46a), 3.5);
                          UiKit::caption(cr, caption.c_str(), w / 2, h / 2, 28,
                                         active ? Rgb{1, 1, 1} : Rgb::hex(0xf1e2c4));
                      });
        }
    }
    sheet.add("buystone_title.png", 420, 84, [](cairo_t* cr, double w, double h) {
        UiKit::ribbon(cr, 0, 4, w, h - 8, Rgb::hex(0x3d9be9));
        UiKit::caption(cr, "购买宝石", w / 2, h / 2 - 4, 34);
    });
    // As high as the background like the buy page; the wall buttons stand
    // below the gem row and the page's line below them.
    sheet.add("buystone_free.png", 840, 640, [](cairo_t* cr, double w, double h) {
        // Only the line is drawn, 112 above the bottom of a frame as high as the background.
        UiKit::caption(cr, "完成任务，免费获得宝石！", w / 2, h - 112, 32, kGold);
    });
    sheet.add("buystone_free_normal.png", 190, 230, [](cairo_t* cr, double w, double h) {
        UiKit::card(cr, 0, 0, w, h, kNight.lighter(0.15));
        UiKit::caption(cr, "赚宝石", w / 2, h - 28, 28);
    });
    // Colours and letters are paired by index, and the file suffix is the lower-case letter, a to
    // c.
    const uint32_t colors[3] = {0xe0474c, 0x5cc14a, 0xf59a23};
    const char* const letters[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const Rgb color = Rgb::hex(colors[i]);
        const std::string letter = letters[i];
        sheet.add(std::string("buystone_free_") + (i == 0 ? "a" : i == 1 ? "b" : "c") + ".png", 150, 150,
                  [color, letter](cairo_t* cr, double w, double h) {
                      UiKit::roundButton(cr, w / 2, h / 2 - 4, w / 2 - 10, color);
                      UiKit::gem(cr, w / 2 + 30, h / 2 + 26, 16);
                      UiKit::caption(cr, letter.c_str(), w / 2 - 6, h / 2 - 8, 56);
                  });
    }
    sheet.add("buystone_free_tips.png", 800, 500, [](cairo_t* cr, double w, double h) {
        UiKit::board(cr, 0, 0, w, h);
        UiKit::caption(cr, "免费宝石", w / 2, 70, 40, kGold);
        UiKit::paragraph(cr, "在任务墙里完成下载或注册任务，\n就能获得宝石奖励。\n宝石会在回到游戏后自动到账。", w / 2,
                         220, w - 120, 30);
        UiKit::gem(cr, w / 2, 330, 26);
    });
    sheet.add("buystone_free_get.png", 300, 100, [](cairo_t* cr, double w, double h) {
        UiKit::caption(cr, "去赚宝石", w / 2, h / 2 - 4, 36);
    });
    return sheet;
}

void addNoStoneFrames(SheetLayout& common)
{
    // 640 x 240 pictures centred at (401, 348) of the notice board; a figure
    // stands over the top of the figure picture, so its text sits low.
    common.add("nostone_buy.png", 640, 240, [](cairo_t* cr, double w, double) {
        UiKit::caption(cr, "宝石不足！", w / 2, 50, 40, kGold);
        gemPile(cr, 170, 150, 5);
        UiKit::caption(cr, "购买400颗宝石", 380, 130, 32, kInk.lighter(0.9));
        UiKit::caption(cr, "仅需 ¥6", 380, 180, 32);
    });
    common.add("nostone_pack_buybg.png", 640, 240, [](cairo_t* cr, double w, double) {
        UiKit::caption(cr, "宝石不足！", w / 2, 50, 40, kGold);
        UiKit::caption(cr, "直接购买这个礼包：", 250, 150, 32);
        // Draws the kinds 4, 2 and 0 at x 120, 200 and 280.
        for (int i = 0; i < 3; ++i)
            EffectArt::propIcon(cr, 4 - i * 2, 120 + i * 80, 200, 20);
    });
    common.add("nostone_parvel_buybg.png", 640, 240, [](cairo_t* cr, double, double) {
        UiKit::caption(cr, "宝石不足！", 150, 150, 36, kGold);
        UiKit::caption(cr, "直接购买这个形象：", 230, 205, 28);
    });
    // Price badges on a full 640 by 240 transparent frame, so they lie over the notice pictures at
    // the same centre, near the lower right corner.
    for (const auto& [name, price] : {std::pair<const char*, const char*>{"nostone_buy_6.png", "¥6"},
                                      {"nostone_buy_12.png", "¥12"},
                                      {"nostone_buy_25.png", "¥25"}}) {
        const std::string text = price;
        common.add(name, 640, 240, [text](cairo_t* cr, double w, double) {
            // A pill 56 high with radius 28, ending 30 pixels in from the right edge.
            DrawKit::roundedRect(cr, w - 170, 170, 140, 56, 28);
            DrawKit::paint(cr, Rgb::hex(0xe0474c), 3.5);
            UiKit::caption(cr, text.c_str(), w - 100, 198, 32);
        });
    }
}

} // namespace

void ShopArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // The two shop sheets are new. The shortage frames join the common items sheet, which is found
    // by path or, if no builder has made it yet, appended empty.
    sheets.push_back(shopSheet());
    sheets.push_back(stoneShopSheet());
    addNoStoneFrames(sheetNamed(sheets, "Themes/Items/Common01-hd"));
}
