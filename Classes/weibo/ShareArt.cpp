/*
 * Builds the share screens' overlay pieces from pictures under "Glue/", with fixed cut sizes and
 * colours for the title bar, the close button and the title text.
 */
#include "weibo/ShareArt.h"

#include "platform/Localization.h"

std::string ShareArt::path(const std::string& name)
{
    return "Glue/" + name;
}

std::string ShareArt::localised(const std::string& key)
{
    // The key's localised text is used as the picture's bare name.
    return path(Localization::shared()->text(key));
}

OverlayElement ShareArt::titleBar(const ShareRect& box)
{
    OverlayElement bar = OverlayElement::picture(path("share_topbg.png"), box.x, box.y, box.width, box.height);
    // Only the strip of the picture given by the cut fields is drawn.
    bar.cutY = 200;
    bar.cutWidth = 960;
    bar.cutHeight = 80;
    bar.r = 240, bar.g = 222, bar.b = 184;
    return bar;
}

OverlayElement ShareArt::closeButton(const ShareRect& box, int index)
{
    OverlayElement close = OverlayElement::picture(path("close_normal.png"), box.x, box.y, box.width, box.height);
    close.pressedImage = path("close_pressed.png");
    close.button = index;
    close.r = 214, close.g = 74, close.b = 60;
    return close;
}

OverlayElement ShareArt::title(const std::string& text, const ShareRect& box, float size)
{
    return OverlayElement::label(text, box.x, box.y, box.width, box.height, size, 137, 108, 81);
}
