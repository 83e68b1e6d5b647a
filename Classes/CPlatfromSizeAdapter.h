#pragma once

#include "base/KSPoint.h"
#include "base/KSSize.h"

// How the 960 x 640 (or 1136 x 640) design space sits on the screen: the
// scale and offset given to a scene, the art factor and the screen size in
// pixels. One shared adapter per process.
class CPlatfromSizeAdapter {
public:
    // Replaces the shared adapter with one for this screen. Always true.
    static bool initWithScreenSize(int width, int height);
    // Made for 480 x 320 when none exists.
    static CPlatfromSizeAdapter* sharedAdapter();
    // Deletes the shared adapter (process end, tests).
    static void purge();

    // 1.0 with high-definition art, else 0.5.
    float artFactor() const { return hdArt ? 1.0f : 0.5f; }

    kestrel::KSSize designSize;
    kestrel::KSSize sideMargin;
    kestrel::KSPoint offset;
    bool hdArt = false;
    float scale = 1.0f;
    bool fillsScreen = false;
    kestrel::KSSize screenSize;
};
