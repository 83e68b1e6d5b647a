#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrel {

// Corrected Block TEA over one block of n >= 2 words (the reference routine:
// 6 + 52 / n cycles, delta 0x9E3779B9). Blocks of fewer words are left as
// they are.
class KSXXTEA {
public:
    static void encipher(uint32_t* words, size_t count, const uint32_t key[4]);
    static void decipher(uint32_t* words, size_t count, const uint32_t key[4]);
};

} // namespace kestrel
