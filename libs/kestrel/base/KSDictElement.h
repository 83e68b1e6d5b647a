#pragma once

#include <uthash.h>

#include <cstdint>
#include <string>

namespace kestrel {

class KSObject;

// One entry of a KSDictionary: a text or integer key and a retained object.
// The whole key text is kept, whatever its length.
class KSDictElement {
public:
    KSDictElement(const KSDictElement&) = delete;
    KSDictElement& operator=(const KSDictElement&) = delete;

    // Empty for integer keys.
    const char* getStrKey() const { return m_strKey.c_str(); }
    // 0 for text keys.
    int32_t getIntKey() const { return m_iKey; }
    KSObject* getObject() const { return m_pObject; }
    // The next element in insertion order, or null.
    KSDictElement* next() const { return static_cast<KSDictElement*>(hh.next); }

private:
    friend class KSDictionary;

    KSDictElement(const std::string& key, KSObject* object) : m_strKey(key), m_iKey(0), m_pObject(object) {}
    KSDictElement(int32_t key, KSObject* object) : m_iKey(key), m_pObject(object) {}

    std::string m_strKey;
    int32_t m_iKey;
    KSObject* m_pObject;
    UT_hash_handle hh;
};

} // namespace kestrel
