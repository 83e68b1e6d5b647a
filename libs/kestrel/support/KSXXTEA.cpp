/*
 * XXTEA enciphering and deciphering of one block of words in place; both directions share the mix
 * function and the round count.
 */
#include "support/KSXXTEA.h"

namespace kestrel {

namespace {
constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const uint32_t key[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}
} // namespace

void KSXXTEA::encipher(uint32_t* v, size_t n, const uint32_t key[4])
{
    if (!v || n < 2)
        return;
    // The number of cycles falls as blocks grow: two words get 32, four get 19, sixteen get 9.
    size_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y;
    do {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mix(y, z, sum, p, e, key);
        }
        y = v[0];
        // After the loop, p is n - 1, the index of the last word, which the mix uses to pick its
        // key word.
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    } while (--rounds);
}

void KSXXTEA::decipher(uint32_t* v, size_t n, const uint32_t key[4])
{
    if (!v || n < 2)
        return;
    size_t rounds = 6 + 52 / n;
    // Deciphering starts from the sum that the last encipher cycle reached and walks the words
    // backwards, undoing each step in reverse order.
    uint32_t sum = static_cast<uint32_t>(rounds) * kDelta;
    uint32_t y = v[0];
    uint32_t z;
    do {
        const uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(y, z, sum, p, e, key);
        sum -= kDelta;
    } while (--rounds);
}

} // namespace kestrel
