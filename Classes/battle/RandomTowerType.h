#pragma once

#include "base/KSObject.h"
#include "base/KSRect.h"
#include "base/KSString.h"

// A map spot that may hold a random tower: its rectangle and its "RT" text.
class RandomTowerType : public kestrel::KSObject {
public:
    RandomTowerType(const kestrel::KSRect& rect, const char* text) : rect(rect), text(text ? text : "") {}

    kestrel::KSRect rect;
    kestrel::KSString text;
};
