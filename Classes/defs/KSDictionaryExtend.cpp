/*
 * Builds an integer-keyed dictionary from parallel value and key arrays, and fails as a whole on
 * any bad pair.
 */
#include "defs/KSDictionaryExtend.h"

#include "base/KSArray.h"
#include "base/KSInteger.h"

namespace kestrel {

KSDictionary* KSDictionaryExtend::create(KSArray* values, KSArray* keys)
{
    if (values == nullptr || keys == nullptr || values->count() != keys->count())
        return nullptr;
    KSDictionary* dictionary = KSDictionary::create();
    for (uint32_t i = 0; i < keys->count(); ++i) {
        auto* key = dynamic_cast<KSInteger*>(keys->objectAtIndex(i));
        KSObject* value = values->objectAtIndex(i);
        // A bad pair returns null partway through; the partly filled dictionary is left to its
        // autorelease.
        if (key == nullptr || value == nullptr)
            return nullptr;
        dictionary->setObject(value, key->getValue());
    }
    return dictionary;
}

} // namespace kestrel
