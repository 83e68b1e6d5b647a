/*
 * Queues jobs that paint the share screen's pictures and store them as PNG files under "Glue/".
 * addJobs registers each picture through addPicture, which wraps a painter in a job that creates a
 * Picture, draws into a fresh Cairo context, encodes the PNG and appends it to the job's file
 * list. A job returns false when encoding yields no bytes. Pressed variants shift their content
 * down 2 pixels or darken it, and captions are separate pictures sized to match the backings they
 * are laid over.
 */
#include "ShareScreenArt.h"

#include "AssetJobs.h"
#include "DrawKit.h"
#include "Picture.h"
#include "UiKit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using Painter = std::function<void(cairo_t*, double, double)>;

const Rgb kParchment = Rgb::hex(0xf3e3bd);
const Rgb kBarEdge = Rgb::hex(0xb88a55);
const Rgb kLeafGreen = Rgb::hex(0x3f7d3a);
const Rgb kOrange = Rgb::hex(0xf39a2b);
const Rgb kWhite{1, 1, 1};

void addPicture(AssetJobs& jobs, const std::string& name, int width, int height, Painter paint)
{
    // [=] copies name, size and painter into the job, so it can run after addPicture returns.
    jobs.add([=](std::vector<AssetJobs::File>& files) {
        Picture picture(width, height);
        // Each job gets its own context, so settings such as the round line cap in followBacking
        // cannot leak into another picture.
        cairo_t* cr = cairo_create(picture.surface());
        paint(cr, width, height);
        cairo_destroy(cr);
        std::vector<unsigned char> png = picture.encodePng();
        if (png.empty())
            return false;
        // The stored path always carries the "Glue/" prefix.
        files.push_back({"Glue/" + name, std::move(png)});
        return true;
    });
}

// Wooden planks with a darker grain, over (0, 0, w, h).
void planks(cairo_t* cr, double w, double h)
{
    // A vertical gradient that is lighter at the top and darker at the bottom.
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.55, 0.36, 0.2);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.42, 0.26, 0.14);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    DrawKit::setColor(cr, Rgb::hex(0x3a2412), 0.35);
    cairo_set_line_width(cr, 2);
    // Grain lines run every 48 pixels from row 24. Each is a polyline sampled every 60 pixels with
    // a 4-pixel sine wobble, and y in the phase makes each line differ. At w = 960 this gives 17
    // points per line.
    for (double y = 24; y < h; y += 48) {
        cairo_move_to(cr, 0, y);
        for (double x = 0; x <= w; x += 60)
            cairo_line_to(cr, x, y + 4 * std::sin(x / 37.0 + y));
        cairo_stroke(cr);
    }
}

// Header picture: planks above, the title strip (rows 200..280) below.
void topBackground(cairo_t* cr, double w, double h)
{
    // Planks cover only rows 0..200, and the strip's gradient fills the rest; for the 280-high
    // header that is 80 rows.
    planks(cr, w, 200);
    const double top = 200;
    cairo_pattern_t* strip = cairo_pattern_create_linear(0, top, 0, h);
    cairo_pattern_add_color_stop_rgb(strip, 0, 0.98, 0.93, 0.8);
    cairo_pattern_add_color_stop_rgb(strip, 1, 0.9, 0.8, 0.6);
    cairo_rectangle(cr, 0, top, w, h - top);
    cairo_set_source(cr, strip);
    cairo_fill(cr);
    cairo_pattern_destroy(strip);
    // A darker seam along the strip's bottom.
    cairo_rectangle(cr, 0, h - 5, w, 5);
    DrawKit::setColor(cr, kBarEdge);
    cairo_fill(cr);
    // A 2-pixel white highlight marks the strip's top edge.
    cairo_rectangle(cr, 0, top, w, 2);
    DrawKit::setColor(cr, kWhite, 0.7);
    cairo_fill(cr);
}

void closeButton(cairo_t* cr, double w, double h, bool pressed)
{
    // The radius leaves an 8-pixel margin: 32 for the 100 by 80 button. Pressed drops the button 2
    // pixels and darkens it to 80%.
    const double r = std::min(w, h) / 2 - 8;
    const Rgb red = UiKit::buttonColor("red");
    UiKit::roundButton(cr, w / 2, h / 2 + (pressed ? 2 : 0), r, pressed ? red.darker(0.8) : red);
    UiKit::cross(cr, w / 2, h / 2 + (pressed ? 2 : 0), r * 0.9);
}

// Light parchment with small diamonds, repeating without seams.
void pattern(cairo_t* cr, double w, double h)
{
    cairo_rectangle(cr, 0, 0, w, h);
    DrawKit::setColor(cr, Rgb::hex(0xe9d8b2));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) {
        // On a 64-pixel tile the diamonds sit at (16, 16) and (48, 48) and reach 6 pixels out, so
        // neither crosses an edge and the tile repeats cleanly.
        const double cx = i == 0 ? w / 4 : w * 3 / 4;
        const double cy = i == 0 ? h / 4 : h * 3 / 4;
        cairo_move_to(cr, cx, cy - 6);
        cairo_line_to(cr, cx + 6, cy);
        cairo_line_to(cr, cx, cy + 6);
        cairo_line_to(cr, cx - 6, cy);
        cairo_close_path(cr);
        DrawKit::setColor(cr, Rgb::hex(0xd9c394));
        cairo_fill(cr);
    }
}

// A green leaf banner the player's name stands on.
void leaf(cairo_t* cr, double w, double h)
{
    // The outline starts at a point at (4, h/2), runs along rows 3 and h - 3, and turns through a
    // rounded right end that begins h/2 from the right edge.
    cairo_move_to(cr, 4, h / 2);
    cairo_curve_to(cr, w * 0.1, 2, w * 0.3, 3, w / 2, 3);
    cairo_line_to(cr, w - h / 2, 3);
    cairo_curve_to(cr, w - 4, 3, w - 4, h - 3, w - h / 2, h - 3);
    cairo_line_to(cr, w / 2, h - 3);
    cairo_curve_to(cr, w * 0.3, h - 3, w * 0.1, h - 2, 4, h / 2);
    cairo_close_path(cr);
    DrawKit::paint(cr, kLeafGreen, 3);
    // The leaf's middle vein.
    cairo_move_to(cr, 12, h / 2);
    // The vein stops where the rounded end begins.
    cairo_line_to(cr, w - h / 2, h / 2);
    DrawKit::stroke(cr, kLeafGreen.lighter(0.25), 2);
}

// The game's badge: a tower on a round shield.
void logo(cairo_t* cr, double w, double h)
{
    // The three battlements start at 0.30, 0.44 and 0.58 of the width and are each 0.1 wide,
    // leaving gaps of 0.04.
    DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    DrawKit::paint(cr, Rgb::hex(0x3d9be9), 3);
    cairo_rectangle(cr, w * 0.34, h * 0.36, w * 0.32, h * 0.4);
    DrawKit::paintFlat(cr, Rgb::hex(0xf0d8a0), 3);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, w * (0.3 + 0.14 * i), h * 0.24, w * 0.1, h * 0.13);
        DrawKit::paintFlat(cr, Rgb::hex(0xf0d8a0), 2.5);
    }
}

// A white photo mount with a wooden rim.
void pictureFrame(cairo_t* cr, double w, double h)
{
    // The wooden rim is inset 3 pixels and the white mount 10 pixels, so 7 pixels of rim show.
    DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, 12);
    DrawKit::paintFlat(cr, UiKit::wood(), 4);
    DrawKit::roundedRect(cr, 10, 10, w - 20, h - 20, 6);
    DrawKit::paintFlat(cr, kWhite, 2);
}

void separatorDot(cairo_t* cr, double w, double h)
{
    // On the 8 by 72 picture, dots of radius 3 fall at rows 4, 14 .. 64, seven in all.
    for (double y = 4; y < h - 2; y += 10) {
        DrawKit::ellipse(cr, w / 2, y, w / 2 - 1, w / 2 - 1);
        DrawKit::setColor(cr, kBarEdge);
        cairo_fill(cr);
    }
}

void separatorLine(cairo_t* cr, double w, double h)
{
    // The 6-pixel line is split into a 3-pixel dark half over a 3-pixel light half.
    cairo_rectangle(cr, 0, 0, w, h / 2);
    DrawKit::setColor(cr, kBarEdge);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h / 2, w, h / 2);
    DrawKit::setColor(cr, kWhite, 0.8);
    cairo_fill(cr);
}

// A square tool button with its glyph drawn by glyph().
void toolButton(cairo_t* cr, double w, double h, bool pressed, const std::function<void(double)>& glyph)
{
    // The pressed face is 82% as bright, and the glyph is told to drop by 2 pixels.
    const Rgb face = pressed ? kParchment.darker(0.82) : kParchment;
    DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 14);
    DrawKit::paint(cr, face, 3);
    glyph(pressed ? 2 : 0);
}

void atGlyph(cairo_t* cr, double w, double h, double drop)
{
    DrawKit::outlinedText(cr, "@", w / 2, h / 2 + drop, h * 0.55, kOrange);
}

void keyboardGlyph(cairo_t* cr, double w, double h, double drop)
{
    // The keyboard takes the middle 60% of the width and a 40% band starting 30% down. Key rows
    // use thirds of its inner height, and the space bar fills the bottom third.
    const double x = w * 0.2, y = h * 0.3 + drop, kw = w * 0.6, kh = h * 0.4;
    DrawKit::roundedRect(cr, x, y, kw, kh, 4);
    DrawKit::paintFlat(cr, Rgb::hex(0x7a5634), 2.5);
    // Two rows of four keys. On an 88-pixel button each key is about 7.7 pixels wide, because 52.8
    // - 10 = 42.8, divided by 4 and less 3.
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < 4; ++key) {
            cairo_rectangle(cr, x + 5 + key * (kw - 10) / 4, y + 5 + row * (kh - 10) / 3, (kw - 10) / 4 - 3,
                            (kh - 10) / 3 - 3);
            DrawKit::setColor(cr, kWhite);
            cairo_fill(cr);
        }
    cairo_rectangle(cr, x + kw * 0.25, y + kh - 9, kw * 0.5, 5);
    DrawKit::setColor(cr, kWhite);
    cairo_fill(cr);
}

// The follow switch's backing: a pill with a tick box on the left.
void followBacking(cairo_t* cr, double w, double h, bool active)
{
    // The disabled backing stops after the empty tick box; only the active one draws the tick.
    const Rgb face = active ? Rgb::hex(0x6fbf4a) : Rgb::hex(0xb9ad98);
    DrawKit::roundedRect(cr, 4, 6, w - 8, h - 12, (h - 12) / 2);
    DrawKit::paint(cr, face, 3);
    DrawKit::roundedRect(cr, 18, h / 2 - 14, 28, 28, 6);
    DrawKit::paintFlat(cr, kWhite, 2.5);
    if (!active)
        return;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 24, h / 2);
    cairo_line_to(cr, 31, h / 2 + 8);
    cairo_line_to(cr, 42, h / 2 - 9);
    DrawKit::stroke(cr, Rgb::hex(0x2f7d22), 5);
}

// The counter's backing: a dark-edged parchment badge.
void counterBacking(cairo_t* cr, double w, double h)
{
    // The radius is half the inner height, so the ends are fully round: 29 for the 64-high badge.
    DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
    DrawKit::paintFlat(cr, Rgb::hex(0xfbf1d8), 3);
}

void sendButton(cairo_t* cr, double w, double h, bool pressed)
{
    UiKit::button(cr, w, h, kOrange, pressed);
}

} // namespace

void ShareScreenArt::addJobs(AssetJobs& jobs)
{
    addPicture(jobs, "share_topbg.png", 960, 280, topBackground);
    addPicture(jobs, "close_normal.png", 100, 80, [](cairo_t* cr, double w, double h) { closeButton(cr, w, h, false); });
    addPicture(jobs, "close_pressed.png", 100, 80, [](cairo_t* cr, double w, double h) { closeButton(cr, w, h, true); });
    addPicture(jobs, "share_pattern.png", 64, 64, pattern);
    addPicture(jobs, "share_leaf.png", 500, 68, leaf);
    addPicture(jobs, "share_logo.png", 64, 64, logo);
    addPicture(jobs, "share_picbg.png", 400, 360, pictureFrame);
    addPicture(jobs, "share_sepdot.png", 8, 72, separatorDot);
    addPicture(jobs, "share_sepline.png", 920, 6, separatorLine);
    // Each pass adds one state of the three tool buttons, for example "share_at_normal.png" and
    // "share_at_pressed.png".
    for (bool pressed : {false, true}) {
        const std::string state = pressed ? "pressed" : "normal";
        addPicture(jobs, "share_at_" + state + ".png", 88, 88, [pressed](cairo_t* cr, double w, double h) {
            // The inner lambda captures cr, w and h by reference and is only called during this
            // painter's own call to toolButton.
            toolButton(cr, w, h, pressed, [&](double drop) { atGlyph(cr, w, h, drop); });
        });
        addPicture(jobs, "share_setting_" + state + ".png", 88, 88, [pressed](cairo_t* cr, double w, double h) {
            toolButton(cr, w, h, pressed, [&](double drop) { keyboardGlyph(cr, w, h, drop); });
        });
        addPicture(jobs, "share_btn_" + state + ".png", 236, 96,
                   [pressed](cairo_t* cr, double w, double h) { sendButton(cr, w, h, pressed); });
    }
    addPicture(jobs, "share_fan_disable.png", 220, 88,
               [](cairo_t* cr, double w, double h) { followBacking(cr, w, h, false); });
    addPicture(jobs, "share_fan_active.png", 220, 88,
               [](cairo_t* cr, double w, double h) { followBacking(cr, w, h, true); });
    // Captions laid over the backings (their English names are the keys).
    addPicture(jobs, "share_fan_EN.png", 220, 88,
               [](cairo_t* cr, double w, double h) { UiKit::caption(cr, "Follow", w * 0.6, h / 2, 30); });
    // Each caption matches its backing's size (220 by 88, 236 by 96), so it lines up when laid
    // over it. "Follow" is centred at 0.6 of the width to clear the tick box at x 18..46, and
    // "Send" is raised 4 pixels.
    addPicture(jobs, "share_send_EN.png", 236, 96,
               [](cairo_t* cr, double w, double h) { UiKit::caption(cr, "Send", w / 2, h / 2 - 4, 36); });
    addPicture(jobs, "share_numbg.png", 120, 64, counterBacking);
}
