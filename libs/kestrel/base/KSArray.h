#pragma once

#include "base/KSObject.h"
#include "base/ksArrayBlock.h"

namespace kestrel {

// Reference-counted array of retained objects. Callers may walk `data`
// directly (count and block).
class KSArray : public KSObject {
public:
    KSArray();
    explicit KSArray(uint32_t capacity);
    ~KSArray() override;

    static KSArray* create();
    static KSArray* createWithCapacity(uint32_t capacity);
    // Appends each argument up to the terminating nullptr; null when `first`
    // is null. Arguments travel as KSObject pointers, so KSObject must be the
    // first base of their classes.
    static KSArray* createWithObjects(KSObject* first, ...);
    // A deep copy of `other`, autoreleased.
    static KSArray* createWithArray(KSArray* other);

    virtual bool init();
    virtual bool initWithCapacity(uint32_t capacity);

    uint32_t count() const { return data->count; }
    uint32_t capacity() const { return data->capacity; }
    // Null when the index is out of range.
    KSObject* objectAtIndex(uint32_t index) const { return index < data->count ? data->block[index] : nullptr; }
    KSObject* lastObject() const;
    uint32_t indexOfObject(const KSObject* object) const;
    // Pointer identity, not isEqual.
    bool containsObject(const KSObject* object) const;

    void addObject(KSObject* object);
    void insertObject(KSObject* object, uint32_t index);
    // First occurrence only.
    void removeObject(const KSObject* object, bool releaseObject = true);
    void removeObjectAtIndex(uint32_t index, bool releaseObject = true);
    void removeAllObjects();
    // Retains the new object before releasing the old one, so replacing an
    // object by itself keeps it alive.
    void replaceObjectAtIndex(uint32_t index, KSObject* object);

    // Deep copy: each element's copy, held only by the new array. Elements
    // that cannot be copied are left out.
    KSObject* copyWithZone(KSZone* zone) override;
    void acceptVisitor(KSDataVisitor& visitor) override;

    ksArray* data;
};

// Walks an array from the first slot to the last, stopping at a null slot.
#define KS_ARRAY_FOREACH(array, object)                                                                  \
    if ((array) && (array)->data->count > 0)                                                            \
        for (::kestrel::KSObject **ks_arr_it_ = (array)->data->block,                                   \
                                 **ks_arr_end_ = (array)->data->block + (array)->data->count;           \
             ks_arr_it_ < ks_arr_end_ && ((object) = *ks_arr_it_) != nullptr; ++ks_arr_it_)

// Walks an array from the last slot to the first, stopping at a null slot.
#define KS_ARRAY_FOREACH_REVERSE(array, object)                                                          \
    if ((array) && (array)->data->count > 0)                                                            \
        for (::kestrel::KSObject **ks_arr_it_ = (array)->data->block + (array)->data->count - 1,        \
                                 **ks_arr_begin_ = (array)->data->block;                                 \
             ks_arr_it_ >= ks_arr_begin_ && ((object) = *ks_arr_it_) != nullptr; --ks_arr_it_)

} // namespace kestrel
