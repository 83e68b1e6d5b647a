#pragma once

#include "base/KSSize.h"

#include <string>

namespace kestrel {
class KSDirectorView;
}

// The part of the game's start-up that decides how every screen is drawn:
// the view, the size adapter and the content scale, then the frame rate,
// texture formats and blend, the texture key and the common sheet. The
// application runs it at launch (making the data model between the two
// steps) and screen tests run the same steps, so they draw as the game does.
class GameStartup {
public:
    static constexpr const char* kCommonSheet = "Themes/Items/Common01-hd.plist";
    static constexpr const char* kCommonTexture = "Themes/Items/Common01-hd.pvr.ksz";
    // Frames at least this wide or high count as large screens.
    static constexpr float kLargeFrameWidth = 900.0f;
    static constexpr float kLargeFrameHeight = 600.0f;

    // Installs the view in the director (which owns it from then on), fits
    // the size adapter to the view's frame and sets the content scale.
    static void installView(kestrel::KSDirectorView* view);
    // Frame rate, projection, full-colour premultiplied textures, the
    // texture key from the settings, then the common sheet, kept through
    // the loading hub's purges. "" when the sheet loaded, else why not.
    static std::string prepareArt();

    // Points to pixels for a frame: a small frame keeps 2 only when the
    // platform already set it (its surface has twice the frame's pixels);
    // every other frame draws one pixel per point.
    static float contentScaleFor(const kestrel::KSSize& frame, float platformScale);
};
