#pragma once

#include "base/KSPoint.h"
#include "base/KSString.h"

#include <string>

namespace kestrel {
class KSFiniteTimeAction;
class KSNode;
class KSSprite;
class KSSpriteFrame;
} // namespace kestrel

// Frame lookups shared by the battle's layers: names from the definitions'
// formats, sprites that stand in empty when their art is missing.
namespace BattleArt {

std::string frameName(const kestrel::KSString& format, int first, int second = 0);
// Null when no sheet holds the frame.
kestrel::KSSpriteFrame* frame(const std::string& name);
// An empty sprite when the frame is missing, so layout and timing hold.
kestrel::KSSprite* sprite(const std::string& name);
// The frames (row, first..last) that exist at the delay; a delay of the same
// length when none do. With restore the sprite shows its earlier frame after.
kestrel::KSFiniteTimeAction* animation(const kestrel::KSString& format, int row, int first, int last, float delay,
                                       bool restore = false);
// The same for a one-number format: frames first..last.
kestrel::KSFiniteTimeAction* steps(const kestrel::KSString& format, int first, int last, float delay);
// A design point: times the art factor, x shifted by the side margin.
kestrel::KSPoint design(float x, float y);
float artFactor();

} // namespace BattleArt
