/*
 * Makes game tokens from 16 bytes of OpenSSL randomness written as 32 lowercase hex characters,
 * checks that a string has exactly that shape, and turns a token into its SHA-256 digest as 64
 * lowercase hex characters; toHex serves both create and digest.
 */
#include "GameTokens.h"

#include "TransientError.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>

namespace {

constexpr size_t kTokenBytes = 16;

std::string toHex(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High nibble first, so the byte 0x3c becomes "3c".
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return text;
}

}  // namespace

std::string GameTokens::create()
{
    unsigned char bytes[kTokenBytes];
    // RAND_bytes returns 1 only on success; on anything else the call throws instead of handing
    // out unfilled bytes.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw TransientError("no random bytes for a game token");
    return toHex(bytes, sizeof bytes);
}

bool GameTokens::isWellFormed(const std::string& token)
{
    return token.size() == kTokenBytes * 2 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string GameTokens::digest(const std::string& token)
{
    unsigned char hash[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), hash);
    return toHex(hash, sizeof hash);
}
