/*
 * Sets the fields every definition shares. Both texts are checked before any field is written, so
 * a failure leaves the object unchanged.
 */
#include "defs/Objects.h"

bool Objects::initObjects(int flagValue, int levelCount, int idValue, kestrel::KSSize sizeValue, const char* keyText,
                          const char* format)
{
    if (keyText == nullptr || format == nullptr)
        return false;
    flag = flagValue;
    levels = levelCount;
    id = idValue;
    size = sizeValue;
    key = kestrel::KSString(keyText);
    frameFormat = kestrel::KSString(format);
    return true;
}
