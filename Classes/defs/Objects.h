#pragma once

#include "base/KSObject.h"
#include "base/KSSize.h"
#include "base/KSString.h"

// The part every definition shares: its id, key name, sprite-frame format
// and nominal size. Readers read the fields directly; they never change
// after creation.
class Objects : public kestrel::KSObject {
public:
    int flag = 0;
    // Tower levels, children per split, child hit points in tenths, else 1.
    int levels = 1;
    kestrel::KSSize size;
    int id = 0;
    kestrel::KSString frameFormat;
    kestrel::KSString key;

protected:
    Objects() = default;
    // False when a text is missing.
    bool initObjects(int flag, int levels, int id, kestrel::KSSize size, const char* key, const char* frameFormat);
};
