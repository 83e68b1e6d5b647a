/*
 * Keeps a plain list of pointer-sized values, with the same shifting insert and remove as the
 * object arrays. It stores whatever it is given, null included, and never retains, releases or
 * frees the values. Insert and append grow the block themselves, by doubling, so one slot stays
 * spare.
 */
#include "base/ksCArrayBlock.h"

#include "base/ksArrayBlock.h"
#include "platform/KSLog.h"

#include <cstdlib>
#include <cstring>

namespace kestrel {

ksCArray* ksCArrayNew(uint32_t capacity)
{
    if (capacity == 0) {
        capacity = 1;
    }
    auto* arr = static_cast<ksCArray*>(std::malloc(sizeof(ksCArray)));
    arr->count = 0;
    arr->capacity = capacity;
    // Slots are left uninitialised; only the first count of them are ever read.
    arr->block = static_cast<void**>(std::malloc(capacity * sizeof(void*)));
    return arr;
}

void ksCArrayFree(ksCArray* arr)
{
    if (!arr) {
        return;
    }
    arr->count = 0;
    std::free(arr->block);
    std::free(arr);
}

void ksCArrayDoubleCapacity(ksCArray* arr)
{
    arr->capacity *= 2;
    arr->block = static_cast<void**>(std::realloc(arr->block, arr->capacity * sizeof(void*)));
}

void ksCArrayRemoveAllValues(ksCArray* arr)
{
    // Only forgets the values; the block and its capacity stay for reuse.
    arr->count = 0;
}

uint32_t ksCArrayGetIndexOfValue(const ksCArray* arr, const void* value)
{
    for (uint32_t i = 0; i < arr->count; ++i) {
        if (arr->block[i] == value) {
            return i;
        }
    }
    return kKSArrayNotFound;
}

bool ksCArrayContainsValue(const ksCArray* arr, const void* value)
{
    return ksCArrayGetIndexOfValue(arr, value) != kKSArrayNotFound;
}

void ksCArrayInsertValueAtIndex(ksCArray* arr, void* value, uint32_t index)
{
    if (index > arr->count) {
        KSLog("ksCArray: insert at %u of %u ignored", index, arr->count);
        return;
    }
    // Grows when the insert would fill the last slot: capacity 4 holding 3 values becomes 8 before
    // the fourth goes in.
    if (arr->count + 1 == arr->capacity) {
        ksCArrayDoubleCapacity(arr);
    }
    if (index < arr->count) {
        std::memmove(&arr->block[index + 1], &arr->block[index], (arr->count - index) * sizeof(void*));
    }
    ++arr->count;
    arr->block[index] = value;
}

void ksCArrayAppendValue(ksCArray* arr, void* value)
{
    // Writes into the spare slot first, then grows once the block is full so that a slot is spare
    // again.
    arr->block[arr->count] = value;
    ++arr->count;
    if (arr->count >= arr->capacity) {
        ksCArrayDoubleCapacity(arr);
    }
}

void ksCArrayRemoveValueAtIndex(ksCArray* arr, uint32_t index)
{
    if (index >= arr->count) {
        KSLog("ksCArray: removal at %u of %u ignored", index, arr->count);
        return;
    }
    --arr->count;
    if (index < arr->count) {
        std::memmove(&arr->block[index], &arr->block[index + 1], (arr->count - index) * sizeof(void*));
    }
}

void ksCArrayRemoveValue(ksCArray* arr, const void* value)
{
    uint32_t index = ksCArrayGetIndexOfValue(arr, value);
    if (index != kKSArrayNotFound) {
        ksCArrayRemoveValueAtIndex(arr, index);
    }
}

} // namespace kestrel
