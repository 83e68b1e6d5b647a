/*
 * Stores objects in a uthash table of KSDictElement nodes, one node per key, whose hash handle
 * also links them in insertion order. Every write passes through acceptKeyType, which fixes the
 * key kind on first use. Writes then go through replaceElement, addElement and
 * removeObjectForElement, which take one reference when an object is stored and give it back when
 * it is removed. Lookups reach the table only through findElement. Copying and key listing walk
 * the nodes with next(), starting at m_pElements.
 */
#include "base/KSDictionary.h"

#include "base/KSArray.h"
#include "base/KSDataVisitor.h"
#include "base/KSInteger.h"
#include "base/KSString.h"
#include "platform/KSLog.h"
#include "support/KSFileUtils.h"

namespace kestrel {

KSDictionary::KSDictionary() = default;

KSDictionary::~KSDictionary()
{
    // Releases every stored object, so destroying the dictionary gives up all of its references.
    removeAllObjects();
}

KSDictionary* KSDictionary::create()
{
    auto* dict = new KSDictionary();
    if (dict->init()) {
        dict->autorelease();
        return dict;
    }
    delete dict;
    return nullptr;
}

KSDictionary* KSDictionary::createWithDictionary(KSDictionary* other)
{
    if (!other) {
        return nullptr;
    }
    KSObject* copied = other->copy();
    copied->autorelease();
    return static_cast<KSDictionary*>(copied);
}

KSDictionary* KSDictionary::createWithContentsOfFileThreadSafe(const char* fileName)
{
    // A null file name returns null without calling the file utilities.
    return fileName ? KSFileUtils::sharedFileUtils()->createKSDictionaryWithContentsOfFile(fileName) : nullptr;
}

KSDictionary* KSDictionary::createWithContentsOfFile(const char* fileName)
{
    KSDictionary* dict = createWithContentsOfFileThreadSafe(fileName);
    if (dict) {
        // Only a successful load is autoreleased; a null result is passed straight back.
        dict->autorelease();
    }
    return dict;
}

uint32_t KSDictionary::count() const
{
    // HASH_COUNT reads the count that uthash keeps with the table, without walking the elements,
    // and gives 0 for an empty table.
    return HASH_COUNT(m_pElements);
}

bool KSDictionary::acceptKeyType(KeyType type, const char* operation)
{
    // The first accepted call fixes the key kind, and removing every object later does not reset
    // it.
    if (m_eDictType == kKeyTypeNone) {
        m_eDictType = type;
    }
    if (m_eDictType != type) {
        KSLog("KSDictionary: %s with a %s key refused, the dictionary uses %s keys", operation,
              type == kKeyTypeString ? "text" : "integer", m_eDictType == kKeyTypeString ? "text" : "integer");
        return false;
    }
    return true;
}

KSDictElement* KSDictionary::findElement(const std::string& key) const
{
    // On a kind mismatch, including a dictionary with no key kind yet, the lookup finds nothing
    // instead of hashing the wrong bytes.
    if (m_eDictType != kKeyTypeString) {
        return nullptr;
    }
    KSDictElement* element = nullptr;
    HASH_FIND(hh, m_pElements, key.data(), static_cast<unsigned>(key.size()), element);
    return element;
}

KSDictElement* KSDictionary::findElement(int32_t key) const
{
    if (m_eDictType != kKeyTypeInt) {
        return nullptr;
    }
    KSDictElement* element = nullptr;
    // An integer key is hashed by its four bytes, the same way addElement registers m_iKey.
    HASH_FIND(hh, m_pElements, &key, sizeof(key), element);
    return element;
}

void KSDictionary::addElement(KSDictElement* element)
{
    element->m_pObject->retain();
    if (m_eDictType == kKeyTypeString) {
        // HASH_ADD_KEYPTR keeps a pointer to the key bytes rather than a copy, so it points at the
        // key stored inside the element itself.
        HASH_ADD_KEYPTR(hh, m_pElements, element->m_strKey.data(), static_cast<unsigned>(element->m_strKey.size()),
                        element);
    } else {
        HASH_ADD_KEYPTR(hh, m_pElements, &element->m_iKey, sizeof(element->m_iKey), element);
    }
}

void KSDictionary::replaceElement(KSDictElement* old, KSDictElement* element)
{
    // Held across the removal: the new value may be owned only by the old one.
    element->m_pObject->retain();
    // Removing a null old element does nothing, so this also serves plain insertion; the new
    // element joins the end of the walk.
    removeObjectForElement(old);
    addElement(element);
    // Drops the temporary reference and keeps the one that addElement took.
    element->m_pObject->release();
}

void KSDictionary::setObject(KSObject* object, const std::string& key)
{
    if (!object) {
        KSLog("KSDictionary: null object for key \"%s\" not stored", key.c_str());
        return;
    }
    if (!acceptKeyType(kKeyTypeString, "setObject")) {
        return;
    }
    KSDictElement* element = findElement(key);
    // Storing the same object again returns here, so the key keeps its place and no reference
    // count changes.
    if (element && element->m_pObject == object) {
        return;
    }
    // For example, with keys x then y, storing a new object under x releases the old object, and
    // the walk becomes y, x.
    replaceElement(element, new KSDictElement(key, object));
}

void KSDictionary::setObject(KSObject* object, int32_t key)
{
    if (!object) {
        KSLog("KSDictionary: null object for key %d not stored", key);
        return;
    }
    if (!acceptKeyType(kKeyTypeInt, "setObject")) {
        return;
    }
    KSDictElement* element = findElement(key);
    if (element && element->m_pObject == object) {
        return;
    }
    replaceElement(element, new KSDictElement(key, object));
}

KSObject* KSDictionary::objectForKey(const std::string& key) const
{
    KSDictElement* element = findElement(key);
    return element ? element->m_pObject : nullptr;
}

KSObject* KSDictionary::objectForKey(int32_t key) const
{
    KSDictElement* element = findElement(key);
    return element ? element->m_pObject : nullptr;
}

KSString* KSDictionary::valueForKey(const std::string& key) const
{
    if (auto* string = dynamic_cast<KSString*>(objectForKey(key))) {
        return string;
    }
    return KSString::create("");
}

void KSDictionary::removeObjectForKey(const std::string& key)
{
    if (KSDictElement* element = findElement(key)) {
        removeObjectForElement(element);
    }
}

void KSDictionary::removeObjectForKey(int32_t key)
{
    if (KSDictElement* element = findElement(key)) {
        removeObjectForElement(element);
    }
}

void KSDictionary::removeObjectForElement(KSDictElement* element)
{
    if (!element) {
        return;
    }
    // Unlinked before the release: the object's destructor may use this dictionary.
    HASH_DELETE(hh, m_pElements, element);
    // The object pointer is saved before the delete, because the element's fields are gone
    // afterwards.
    KSObject* object = element->m_pObject;
    delete element;
    object->release();
}

void KSDictionary::removeObjectsForKeys(KSArray* keys)
{
    KSObject* key = nullptr;
    KS_ARRAY_FOREACH(keys, key)
    {
        // Entries that are not KSString, such as KSInteger keys, are skipped, so integer keys
        // cannot be removed through this call.
        if (auto* text = dynamic_cast<KSString*>(key)) {
            removeObjectForKey(text->getString());
        }
    }
}

void KSDictionary::removeAllObjects()
{
    KSDictElement* element = nullptr;
    KSDictElement* next = nullptr;
    // HASH_ITER reads the next element before the body runs, so deleting the current one is
    // allowed.
    HASH_ITER(hh, m_pElements, element, next)
    {
        removeObjectForElement(element);
    }
}

KSObject* KSDictionary::keyObject(const KSDictElement* element) const
{
    if (m_eDictType == kKeyTypeString) {
        // The new key object comes with one reference, which callers release after adding it to an
        // array.
        return new KSString(element->m_strKey);
    }
    return new KSInteger(element->m_iKey);
}

KSArray* KSDictionary::allKeys() const
{
    uint32_t elementCount = count();
    if (elementCount == 0) {
        return nullptr;
    }
    // The array's capacity is preset to the number of keys.
    KSArray* keys = KSArray::createWithCapacity(elementCount);
    for (KSDictElement* element = m_pElements; element; element = element->next()) {
        KSObject* key = keyObject(element);
        keys->addObject(key);
        key->release();
    }
    return keys;
}

KSArray* KSDictionary::allKeysForObject(const KSObject* object) const
{
    // Only an empty dictionary returns null; if nothing matches, the result is an empty array.
    // Objects are matched by pointer identity.
    if (count() == 0) {
        return nullptr;
    }
    KSArray* keys = KSArray::create();
    for (KSDictElement* element = m_pElements; element; element = element->next()) {
        if (element->m_pObject == object) {
            KSObject* key = keyObject(element);
            keys->addObject(key);
            key->release();
        }
    }
    return keys;
}

KSObject* KSDictionary::copyWithZone(KSZone*)
{
    auto* copied = new KSDictionary();
    for (KSDictElement* element = m_pElements; element; element = element->next()) {
        // Stores each value's own copy under the same key. The matching setObject overload gives
        // the new dictionary the source's key kind.
        KSObject* object = element->m_pObject->copy();
        if (!object) {
            KSLog("KSDictionary: value of key \"%s\" (%d) cannot be copied, left out of the copy",
                  element->getStrKey(), element->m_iKey);
            continue;
        }
        if (m_eDictType == kKeyTypeString) {
            copied->setObject(object, element->m_strKey);
        } else {
            copied->setObject(object, element->m_iKey);
        }
        // setObject has retained the copy, so the reference that copy() returned is dropped here.
        object->release();
    }
    return copied;
}

void KSDictionary::acceptVisitor(KSDataVisitor& visitor)
{
    // Sends the visitor to its KSDictionary overload.
    visitor.visit(this);
}

} // namespace kestrel
