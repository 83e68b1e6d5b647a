#pragma once

#include "base/KSPoint.h"

// Where a point of the 960 x 640 design area lands on the screen: through the
// side margin and the screen-size adapter's scale and offset, as every
// adapted scene places it. View points have their origin top left, in the
// view's pixels.
class ScreenPoint {
public:
    static kestrel::KSPoint designToView(float x, float y);
};
