#pragma once

#include "base/KSPoint.h"

namespace kestrel {
class KSLabelAtlas;
class KSMenuItemSprite;
class KSNode;
class KSObject;
class KSSprite;
class KSTouch;
} // namespace kestrel

// Small pieces the dialogs of level selection and the battle share: pictures
// placed in design units, digit labels, captioned buttons, the gem counter's
// touch box and the release of a dialog's own sprite sheet.
namespace DialogKit {

constexpr const char* kDigitFont = "Themes/Items/num_white_18.png";

float artFactor();

// A picture at (x, y) design units times the art factor; null when the
// frame is missing (nothing is added then).
kestrel::KSSprite* place(kestrel::KSNode* parent, const char* frame, float x, float y, int z = 0, int tag = -1);

// Digits of the white 18 x 30 font made with the template and showing text.
kestrel::KSLabelAtlas* digits(const char* templateText, const char* text);
// Rewrites a label with a printf format of one int.
void setNumber(kestrel::KSLabelAtlas* label, const char* format, int value);

// The picture with a caption picture at its centre.
kestrel::KSSprite* captioned(const char* base, const char* caption);

// A menu item with its own picture for both states and selected scale.
kestrel::KSMenuItemSprite* pictureButton(const char* frame, int tag, kestrel::KSObject* target,
                                         void (kestrel::KSObject::*selector)(kestrel::KSObject*), float scale);

// True when the touch, in the node's space, lies in the box whose left
// bottom corner is at origin (design units times the art factor).
bool touchInBox(kestrel::KSNode* node, kestrel::KSTouch* touch, kestrel::KSPoint origin, float width, float height);
// True when the touch lies on the node's bounding box in its parent.
bool touchOn(kestrel::KSNode* node, kestrel::KSTouch* touch);

// Releases a sheet's frames and texture when its texture is cached.
void releaseSheet(const char* plist);

} // namespace DialogKit
