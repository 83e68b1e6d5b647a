#pragma once

#include <cstdint>
#include <memory>

// Uniform 32-bit random values for the game's chances; tests install a
// source they control.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual uint32_t next32() = 0;

    // The installed source (a strong system source unless replaced).
    static RandomSource* shared();
    // Installs a replacement (not owned); null restores the system source.
    static void setShared(RandomSource* source);
    // A value in 0..range-1 (the 32-bit value modulo range); 0 when range is
    // not positive.
    static int uniform(int range);
};
