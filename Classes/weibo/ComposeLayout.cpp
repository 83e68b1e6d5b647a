/*
 * Builds the compose screen's overlay view. draw sets the view's size and backdrop, then appends
 * elements in drawing order through a Placer that turns layout-unit coordinates and font sizes
 * into points. Sizes in units come from the screen, so the picture frame and the control row are
 * measured up from the bottom (h - 140, h - 80) and the counter and send button in from the right
 * edge. When the state asks for it, drawEnlarged appends a full-screen sheet and picture in
 * points, after every other element.
 */
#include "weibo/ComposeLayout.h"

namespace {

// Elements given in layout units, placed in points.
class Placer {
public:
    // Holds a reference to the view, so a Placer must not outlive it. unit is the factor from
    // layout units to points.
    Placer(OverlayView& view, float unit) : m_view(view), m_unit(unit) {}

    // Multiplies position, size and font size by the unit and appends the element. For example,
    // with unit 2 an element at x 10, width 44 and font 16 lands at x 20, width 88, font 32. The
    // returned reference points into the view's element list, and draw sets its extra fields right
    // away.
    OverlayElement& add(OverlayElement element)
    {
        element.x *= m_unit;
        element.y *= m_unit;
        element.width *= m_unit;
        element.height *= m_unit;
        element.fontSize *= m_unit;
        m_view.elements.push_back(element);
        return m_view.elements.back();
    }
    // button defaults to -1 for pictures placed without a button index.
    OverlayElement& picture(const std::string& name, float x, float y, float w, float h, int button = -1)
    {
        OverlayElement element = OverlayElement::picture(ShareArt::path(name), x, y, w, h);
        element.button = button;
        return add(element);
    }
    OverlayElement& localisedPicture(const std::string& key, float x, float y, float w, float h)
    {
        return add(OverlayElement::picture(ShareArt::localised(key), x, y, w, h));
    }
    OverlayElement& label(const std::string& text, float x, float y, float w, float h, float size,
                          const unsigned char* rgb)
    {
        // rgb must point to three bytes, read as red, green and blue.
        return add(OverlayElement::label(text, x, y, w, h, size, rgb[0], rgb[1], rgb[2]));
    }

private:
    OverlayView& m_view;
    float m_unit;
};

constexpr unsigned char kCurrentUser[3] = {236, 225, 200};
constexpr unsigned char kWhite[3] = {255, 255, 255};

} // namespace

void ComposeLayout::draw(const State& state, ShareScreenSize screen, OverlayView& view)
{
    view.layoutWidth = screen.width();
    view.layoutHeight = screen.height();
    // The backdrop uses the same colour as the tint given to the tiled pattern below.
    view.backdrop[0] = 233, view.backdrop[1] = 216, view.backdrop[2] = 178;
    const float w = screen.unitsWide();
    const float h = screen.unitsHigh();
    Placer at(view, screen.unit());

    // The pattern spans the full w by h units, so after scaling it covers the whole layout.
    OverlayElement pattern = OverlayElement::picture(ShareArt::path("share_pattern.png"), 0, 0, w, h);
    pattern.kind = OverlayElement::kTiled;
    pattern.r = 233, pattern.g = 216, pattern.b = 178;
    at.add(pattern);

    // Title bar: logo, the player's name on the leaf, close.
    at.add(ShareArt::titleBar({0, 0, w, 40}));
    at.picture("share_logo.png", 6, 4, 32, 32);
    at.picture("share_leaf.png", 42, 3, 250, 34);
    at.label(state.currentUser, 50, 3, 104, 34, 16, kCurrentUser);
    // Only the nick gets its own font and left alignment; the label "Current user" keeps the
    // defaults.
    OverlayElement& nick = at.label(state.nick, 156, 3, 132, 34, 19, kWhite);
    nick.font = "Helvetica";
    nick.align = OverlayElement::kLeft;
    // The close button takes the last 50 units of the 40-unit title bar, whatever the width.
    at.add(ShareArt::closeButton({w - 50, 0, 50, 40}, kClose));

    // The screenshot in its frame, and the status text beside it.
    const float pictureHeight = h - 140;
    // The frame is 200 units wide and pictureHeight tall, and the shot sits 8 units inside it on
    // every side (18 = 10 + 8, 184 = 200 - 16). For example, h 320 gives a frame 180 tall and a
    // shot 164 tall.
    at.picture("share_picbg.png", 10, 50, 200, pictureHeight);
    OverlayElement shot = OverlayElement::picture(state.picture, 18, 58, 184, pictureHeight - 16);
    shot.shadow = true;
    shot.keepShape = true;
    shot.button = kPicture;
    shot.r = 0, shot.g = 0, shot.b = 0;
    at.add(shot);
    // The text starts at x 222, right of the frame, and stops 12 units short of the right edge, so
    // its width is w - 234.
    OverlayElement& text = at.label(state.text, 222, 52, w - 234, pictureHeight - 4, 18, kTextColour);
    text.align = OverlayElement::kLeft;
    text.topAligned = true;
    text.button = kText;

    // Controls under the line.
    const float line = h - 80;
    // The separator lies 80 units above the bottom. The 44-unit control row starts 12 units under
    // it, which leaves 24 units below the row.
    at.picture("share_sepline.png", 10, line, w - 20, 3);
    const float row = line + 12;
    at.picture("share_at_normal.png", 14, row, 44, 44, kAt).pressedImage = ShareArt::path("share_at_pressed.png");
    at.picture("share_sepdot.png", 66, row + 4, 4, 36);
    // Both pictures carry kFollow, so the switch stays tappable while it is off.
    at.picture(state.follow ? "share_fan_active.png" : "share_fan_disable.png", 78, row, 110, 44, kFollow);
    // The localised caption goes at the same rectangle as the follow picture, after it, so it lies
    // over it.
    at.localisedPicture("share_fan_EN.png", 78, row, 110, 44);
    at.picture("share_sepdot.png", 196, row + 4, 4, 36);
    at.picture("share_setting_normal.png", 208, row, 44, 44, kKeyboard).pressedImage =
        ShareArt::path("share_setting_pressed.png");
    at.picture("share_sepdot.png", 260, row + 4, 4, 36);
    at.picture("share_numbg.png", w - 198, row + 6, 60, 32);
    // The counter label shares the rectangle of its background picture and turns red when the
    // state asks for it.
    at.label(state.counter, w - 198, row + 6, 60, 32, 12, state.counterRed ? kCounterRedColour : kCounterColour);
    at.picture("share_sepdot.png", w - 135, row + 4, 4, 36);
    at.picture("share_btn_normal.png", w - 128, row - 2, 118, 48, kSend).pressedImage =
        ShareArt::path("share_btn_pressed.png");
    at.localisedPicture("share_send_EN.png", w - 128, row - 2, 118, 48);

    // The enlarged view is appended last so that it covers everything drawn above.
    if (state.enlarged)
        drawEnlarged(state, screen, view);
}

// Uses screen.width() and screen.height() and pushes straight into view.elements, so nothing here
// is scaled by the unit. The sheet carries kShrink, so a tap anywhere on it can shrink the picture
// back.
void ComposeLayout::drawEnlarged(const State& state, ShareScreenSize screen, OverlayView& view)
{
    // A white sheet over the whole screen holding the picture 3 points in.
    const float w = screen.width();
    const float h = screen.height();
    OverlayElement sheet = OverlayElement::fill(0, 0, w, h, 255, 255, 255);
    sheet.tag = kEnlargedTag;
    sheet.button = kShrink;
    view.elements.push_back(sheet);
    OverlayElement shot = OverlayElement::picture(state.picture, 3, 3, w - 6, h - 6);
    shot.shadow = true;
    shot.keepShape = true;
    shot.r = 0, shot.g = 0, shot.b = 0;
    view.elements.push_back(shot);
}
