#pragma once

#include "base/KSPoint.h"
#include "base/KSRect.h"
#include "base/KSSize.h"

namespace kestrel {

// Parsers of the text forms {x,y}, {w,h} and {{x,y},{w,h}}. Null or
// malformed text gives the zero value; numbers are read with atof.
KSPoint KSPointFromString(const char* text);
KSSize KSSizeFromString(const char* text);
KSRect KSRectFromString(const char* text);

} // namespace kestrel
