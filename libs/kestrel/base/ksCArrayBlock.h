#pragma once

#include <cstdint>

namespace kestrel {

// A growable block of untyped pointer-sized values, neither retained nor
// released. One slot is always left free.
struct ksCArray {
    uint32_t count;
    uint32_t capacity;
    void** block;
};

ksCArray* ksCArrayNew(uint32_t capacity);
void ksCArrayFree(ksCArray* arr);
void ksCArrayDoubleCapacity(ksCArray* arr);
void ksCArrayRemoveAllValues(ksCArray* arr);
bool ksCArrayContainsValue(const ksCArray* arr, const void* value);
uint32_t ksCArrayGetIndexOfValue(const ksCArray* arr, const void* value);
void ksCArrayInsertValueAtIndex(ksCArray* arr, void* value, uint32_t index);
void ksCArrayAppendValue(ksCArray* arr, void* value);
void ksCArrayRemoveValueAtIndex(ksCArray* arr, uint32_t index);
void ksCArrayRemoveValue(ksCArray* arr, const void* value);

} // namespace kestrel
