#pragma once

#include "base/KSPoint.h"
#include "base/KSSize.h"

namespace kestrel {
class KSNode;
}

// How the 960 x 640 (or 1136 x 640) design space sits on the screen: the
// scale and offset given to a scene, the art factor and the screen size in
// pixels. Twenty-five screen sizes have tuned presets; any other size gets
// the generic fit. One shared adapter per process.
class CPlatfromSizeAdapter {
public:
    // Code of a screen size without a preset.
    static constexpr int kGenericFit = 0;
    static constexpr int kTablet = 14;
    static constexpr int kTabletHighRes = 16;
    static constexpr int kWide = 25;

    // Replaces the shared adapter with one for this screen. Always true; a
    // size with a zero side (a minimised window) keeps the current adapter.
    static bool initWithScreenSize(int width, int height);
    // Made for 480 x 320 when none exists.
    static CPlatfromSizeAdapter* sharedAdapter();
    // Deletes the shared adapter (process end, tests).
    static void purge();
    // The preset code of the last classified size (0: generic fit).
    static int resolutionCode();
    // The preset code of a size; 0 when none matches exactly.
    static int codeForSize(int width, int height);

    // Scales and shifts a scene or a scene's root layer onto the screen.
    void adaptLayer(kestrel::KSNode* node) const;

    // 1.0 with high-definition art, else 0.5.
    float artFactor() const { return hdArt ? 1.0f : 0.5f; }

    kestrel::KSSize designSize;
    kestrel::KSSize sideMargin;
    kestrel::KSPoint offset;
    bool hdArt = false;
    float scale = 1.0f;
    bool fillsScreen = false;
    kestrel::KSSize screenSize;

private:
    void applyPreset(int code);
    void useWideDesign();
    void useNarrowDesign();
    void fitGeneric();
};
