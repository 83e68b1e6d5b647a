/*
 * Backs the object arrays with a plain C record: a count, a capacity and a malloc'd block of
 * pointers. Each stored object gets one retain on the way in, and one release on the way out
 * unless the caller passes false. Removal shifts later slots down, so stored order is kept. Only
 * the resize entry points and insert grow the block, and they grow it by doubling.
 */
#include "base/ksArrayBlock.h"

#include "base/KSObject.h"
#include "platform/KSLog.h"

#include <cstdlib>
#include <cstring>

namespace kestrel {

ksArray* ksArrayNew(uint32_t capacity)
{
    // Zero is raised to 1 because doubling a zero capacity would never make room.
    if (capacity == 0) {
        capacity = 1;
    }
    auto* arr = static_cast<ksArray*>(std::malloc(sizeof(ksArray)));
    arr->count = 0;
    arr->capacity = capacity;
    arr->block = static_cast<KSObject**>(std::calloc(capacity, sizeof(KSObject*)));
    return arr;
}

void ksArrayFree(ksArray** arr)
{
    if (!arr || !*arr) {
        return;
    }
    // Objects are released before the block is freed, while the array is still intact.
    ksArrayRemoveAllObjects(*arr);
    std::free((*arr)->block);
    std::free(*arr);
    *arr = nullptr;
}

void ksArrayDoubleCapacity(ksArray* arr)
{
    arr->capacity *= 2;
    arr->block = static_cast<KSObject**>(std::realloc(arr->block, arr->capacity * sizeof(KSObject*)));
}

void ksArrayEnsureExtraCapacity(ksArray* arr, uint32_t extra)
{
    // Doubles until the extra fits: capacity 4, count 3 and extra 6 need 9 slots, giving 8 and
    // then 16.
    while (arr->capacity < arr->count + extra) {
        ksArrayDoubleCapacity(arr);
    }
}

uint32_t ksArrayGetIndexOfObject(const ksArray* arr, const KSObject* object)
{
    // Matches by pointer identity and returns the first hit.
    for (uint32_t i = 0; i < arr->count; ++i) {
        if (arr->block[i] == object) {
            return i;
        }
    }
    return kKSArrayNotFound;
}

bool ksArrayContainsObject(const ksArray* arr, const KSObject* object)
{
    return ksArrayGetIndexOfObject(arr, object) != kKSArrayNotFound;
}

void ksArrayAppendObject(ksArray* arr, KSObject* object)
{
    if (!object) {
        KSLog("ksArray: null object not stored");
        return;
    }
    object->retain();
    arr->block[arr->count] = object;
    ++arr->count;
}

void ksArrayAppendObjectWithResize(ksArray* arr, KSObject* object)
{
    ksArrayEnsureExtraCapacity(arr, 1);
    ksArrayAppendObject(arr, object);
}

void ksArrayInsertObjectAtIndex(ksArray* arr, KSObject* object, uint32_t index)
{
    // An index equal to count appends at the end.
    if (!object || index > arr->count) {
        KSLog("ksArray: insert of %s at %u of %u ignored", object ? "object" : "null", index, arr->count);
        return;
    }
    ksArrayEnsureExtraCapacity(arr, 1);
    if (index < arr->count) {
        std::memmove(&arr->block[index + 1], &arr->block[index], (arr->count - index) * sizeof(KSObject*));
    }
    object->retain();
    arr->block[index] = object;
    ++arr->count;
}

void ksArrayRemoveObjectAtIndex(ksArray* arr, uint32_t index, bool releaseObject)
{
    if (index >= arr->count) {
        KSLog("ksArray: removal at %u of %u ignored", index, arr->count);
        return;
    }
    // Unlink before releasing: the object's destructor may touch this array.
    KSObject* object = arr->block[index];
    --arr->count;
    if (index < arr->count) {
        std::memmove(&arr->block[index], &arr->block[index + 1], (arr->count - index) * sizeof(KSObject*));
    }
    // The vacated last slot is nulled so no stale pointer lingers past count.
    arr->block[arr->count] = nullptr;
    if (releaseObject && object) {
        object->release();
    }
}

void ksArrayRemoveObject(ksArray* arr, const KSObject* object, bool releaseObject)
{
    uint32_t index = ksArrayGetIndexOfObject(arr, object);
    if (index != kKSArrayNotFound) {
        ksArrayRemoveObjectAtIndex(arr, index, releaseObject);
    }
}

void ksArrayRemoveAllObjects(ksArray* arr)
{
    // Count drops before each release, so code run by a destructor sees only the objects still
    // held.
    while (arr->count > 0) {
        --arr->count;
        KSObject* object = arr->block[arr->count];
        arr->block[arr->count] = nullptr;
        object->release();
    }
}

} // namespace kestrel
