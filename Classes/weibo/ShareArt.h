#pragma once

#include "weibo/ShareScreenSize.h"

#include "platform/OverlayElement.h"

#include <string>

// The pictures of the share screens, by bare name, and the common parts of
// their title bars.
class ShareArt {
public:
    // The resource path of a picture ("share_topbg.png" → "Glue/share_topbg.png").
    static std::string path(const std::string& name);
    // The path of a picture whose name is a localisation key.
    static std::string localised(const std::string& key);
    // The title bar picture over a box (the strip cut from "share_topbg.png").
    static OverlayElement titleBar(const ShareRect& box);
    // The close button over a box, pressing button `index`.
    static OverlayElement closeButton(const ShareRect& box, int index);
    // The title text of the login pages and the friend picker.
    static OverlayElement title(const std::string& text, const ShareRect& box, float size);
};
