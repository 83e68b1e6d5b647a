/*
 * Passes each typed read, with its default, straight to the shared key-value store's getters and
 * adds no rules of its own. A missing key therefore yields the default given by the caller.
 */
#include "save/StoreSaveReader.h"

#include "support/KSUserDefault.h"

int StoreSaveReader::getInt(const char* key, int defaultValue)
{
    return kestrel::KSUserDefault::sharedUserDefault()->getIntegerForKey(key, defaultValue);
}

bool StoreSaveReader::getBool(const char* key, bool defaultValue)
{
    return kestrel::KSUserDefault::sharedUserDefault()->getBoolForKey(key, defaultValue);
}

double StoreSaveReader::getDouble(const char* key, double defaultValue)
{
    return kestrel::KSUserDefault::sharedUserDefault()->getDoubleForKey(key, defaultValue);
}
