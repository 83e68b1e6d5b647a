#pragma once

#include <cstdint>

namespace kestrel {

class KSObject;

constexpr uint32_t kKSArrayNotFound = 0xFFFFFFFF;

// A growable block of retained, non-null object pointers. The capacity starts
// at the requested value (at least 1) and only doubles.
struct ksArray {
    uint32_t count;
    uint32_t capacity;
    KSObject** block;
};

ksArray* ksArrayNew(uint32_t capacity);
// Releases every object, frees the record and nulls the caller's pointer.
void ksArrayFree(ksArray** arr);
void ksArrayDoubleCapacity(ksArray* arr);
void ksArrayEnsureExtraCapacity(ksArray* arr, uint32_t extra);
uint32_t ksArrayGetIndexOfObject(const ksArray* arr, const KSObject* object);
bool ksArrayContainsObject(const ksArray* arr, const KSObject* object);
// Needs a free slot; callers ensure room.
void ksArrayAppendObject(ksArray* arr, KSObject* object);
void ksArrayAppendObjectWithResize(ksArray* arr, KSObject* object);
void ksArrayInsertObjectAtIndex(ksArray* arr, KSObject* object, uint32_t index);
void ksArrayRemoveObjectAtIndex(ksArray* arr, uint32_t index, bool releaseObject);
void ksArrayRemoveObject(ksArray* arr, const KSObject* object, bool releaseObject);
// Releases from the last slot to the first.
void ksArrayRemoveAllObjects(ksArray* arr);

} // namespace kestrel
