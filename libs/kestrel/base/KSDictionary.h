#pragma once

#include "base/KSDictElement.h"
#include "base/KSObject.h"

#include <string>

namespace kestrel {

class KSArray;
class KSString;

// Hash map from a text or an integer key to a retained object, walked in
// insertion order. The first insertion fixes the kind of key for good; calls
// with the other kind are refused.
class KSDictionary : public KSObject {
public:
    enum KeyType : int32_t { kKeyTypeNone = 0, kKeyTypeString = 1, kKeyTypeInt = 2 };

    KSDictionary();
    ~KSDictionary() override;

    static KSDictionary* create();
    // A deep copy of `other`, autoreleased.
    static KSDictionary* createWithDictionary(KSDictionary* other);
    virtual bool init() { return true; }
    // The dictionary of a property-list file, one reference for the caller;
    // null when the file cannot be read.
    static KSDictionary* createWithContentsOfFileThreadSafe(const char* fileName);
    // The same, autoreleased.
    static KSDictionary* createWithContentsOfFile(const char* fileName);

    uint32_t count() const;
    KeyType keyType() const { return m_eDictType; }

    // Storing a different object under an existing key moves the key to the
    // end of the walk; storing the same object again changes nothing.
    void setObject(KSObject* object, const std::string& key);
    void setObject(KSObject* object, int32_t key);

    KSObject* objectForKey(const std::string& key) const;
    KSObject* objectForKey(int32_t key) const;
    // The object under `key` when it is a KSString, else a new empty one.
    KSString* valueForKey(const std::string& key) const;

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int32_t key);
    void removeObjectForElement(KSDictElement* element);
    // Removes the text key of each KSString in `keys`.
    void removeObjectsForKeys(KSArray* keys);
    void removeAllObjects();

    // New key objects (KSString or KSInteger) in insertion order; null when
    // the dictionary is empty.
    KSArray* allKeys() const;
    KSArray* allKeysForObject(const KSObject* object) const;

    KSDictElement* firstElement() const { return m_pElements; }

    // Deep copy; objects that cannot be copied are left out.
    KSObject* copyWithZone(KSZone* zone) override;
    void acceptVisitor(KSDataVisitor& visitor) override;

private:
    bool acceptKeyType(KeyType type, const char* operation);
    KSDictElement* findElement(const std::string& key) const;
    KSDictElement* findElement(int32_t key) const;
    void addElement(KSDictElement* element);
    // Puts `element` in place of `old` (which may be null).
    void replaceElement(KSDictElement* old, KSDictElement* element);
    KSObject* keyObject(const KSDictElement* element) const;

    KSDictElement* m_pElements = nullptr;
    KeyType m_eDictType = kKeyTypeNone;
};

// Walks a dictionary in insertion order; the current element may be removed.
#define KS_DICT_FOREACH(dict, element)                                                        \
    if ((dict) && ((element) = (dict)->firstElement()) != nullptr)                           \
        for (::kestrel::KSDictElement* ks_dict_next_ = (element)->next(); (element) != nullptr; \
             (element) = ks_dict_next_, ks_dict_next_ = (element) ? (element)->next() : nullptr)

} // namespace kestrel
