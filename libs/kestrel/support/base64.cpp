/*
 * Decodes Base64 by packing the six bits of each alphabet character into an accumulator and
 * emitting three bytes for every four characters; a trailing group cut short by "=" yields one or
 * two more bytes.
 */
#include "support/base64.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace kestrel {

namespace {
// Value of an alphabet character, or -1.
int sextet(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    // The decoded length must fit the int result.
    if ((!in && inLength) || inLength > 0x7FFFFFFFu)
        return 0;
    // Four characters make three bytes, so three quarters of the input length always suffices: 8
    // characters give room for 7 bytes and need at most 6, and the extra byte keeps the allocation
    // non-empty.
    const size_t capacity = static_cast<size_t>(inLength) * 3 / 4 + 1;
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    if (!buffer)
        return 0;

    size_t length = 0;
    unsigned int pending = 0;
    uint32_t bits = 0;
    bool padded = false;
    for (unsigned int i = 0; i < inLength; ++i) {
        if (in[i] == '=') {
            padded = true;
            break;
        }
        int value = sextet(in[i]);
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        if (++pending == 4) {
            buffer[length++] = static_cast<unsigned char>(bits >> 16);
            buffer[length++] = static_cast<unsigned char>(bits >> 8);
            buffer[length++] = static_cast<unsigned char>(bits);
            pending = 0;
            bits = 0;
        }
    }
    // Three leftover sextets hold 18 bits, and shifting by 10 and by 2 takes two whole bytes while
    // dropping 2 padding bits. Two sextets hold 12 bits, whose top 8 form one byte. A single
    // sextet cannot form a byte, so it fails.
    if (padded) {
        if (pending == 1) {
            delete[] buffer;
            return 0;
        }
        if (pending == 3) {
            buffer[length++] = static_cast<unsigned char>(bits >> 10);
            buffer[length++] = static_cast<unsigned char>(bits >> 2);
        } else if (pending == 2) {
            buffer[length++] = static_cast<unsigned char>(bits >> 4);
        }
    }
    *out = buffer;
    return static_cast<int>(length);
}

} // namespace kestrel
