#pragma once

#include "nodes/KSMenuItemSprite.h"

// A demo button: a cartoon face with a Chinese caption; pressed it grows, and
// with a disabled picture it turns grey while switched off.
class UiDemoButton {
public:
    static kestrel::KSMenuItemSprite* create(const char* caption, float red, float green, float blue,
                                             kestrel::KSObject* target, kestrel::SEL_MenuHandler selector);
};
