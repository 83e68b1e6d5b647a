#pragma once

#include <string>

// One drawn part of a full-screen overlay view, placed in the view's own
// points with the origin at the top left (as phone views are laid out).
struct OverlayElement {
    enum Kind {
        kFill,   // a plain colour
        kImage,  // a picture stretched over the box
        kTiled,  // a picture repeated over the box
        kText,   // text inside the box
    };
    enum Align { kLeft, kCentre };

    Kind kind = kFill;
    float x = 0, y = 0, width = 0, height = 0;
    // Red, green, blue, alpha (0..255): the fill, or the text's colour.
    unsigned char r = 255, g = 255, b = 255, a = 255;
    // Picture file (resource name or full path); "" for none. A picture that
    // does not load is drawn as the fill colour.
    std::string image;
    // Shown while the element's button is held.
    std::string pressedImage;
    // The picture keeps its shape, centred in the box.
    bool keepShape = false;
    // Part of the picture in its pixels, from its top left; width 0: all of it.
    float cutX = 0, cutY = 0, cutWidth = 0, cutHeight = 0;
    std::string text;
    std::string font = "Helvetica-Bold";
    float fontSize = 12;
    Align align = kCentre;
    bool topAligned = false;
    // A soft dark shadow around the box.
    bool shadow = false;
    // Index of the view button a touch on the box presses; -1 for none.
    int button = -1;
    // Tag of the element's node (0: none).
    int tag = 0;

    static OverlayElement fill(float x, float y, float w, float h, unsigned char r, unsigned char g, unsigned char b,
                               unsigned char a = 255)
    {
        OverlayElement e;
        e.kind = kFill;
        e.x = x, e.y = y, e.width = w, e.height = h;
        e.r = r, e.g = g, e.b = b, e.a = a;
        return e;
    }
    static OverlayElement picture(const std::string& image, float x, float y, float w, float h)
    {
        OverlayElement e;
        e.kind = kImage;
        e.image = image;
        e.x = x, e.y = y, e.width = w, e.height = h;
        return e;
    }
    static OverlayElement label(const std::string& text, float x, float y, float w, float h, float size,
                                unsigned char r, unsigned char g, unsigned char b)
    {
        OverlayElement e;
        e.kind = kText;
        e.text = text;
        e.x = x, e.y = y, e.width = w, e.height = h;
        e.fontSize = size;
        e.r = r, e.g = g, e.b = b;
        return e;
    }
};
