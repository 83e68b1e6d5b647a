/*
 * Checks kestrel::base64Decode against a table of short inputs and against all 256 byte values.
 * The decoder takes the text and its length, returns the decoded length and writes a buffer
 * through the out-pointer. The tests free that buffer with delete[] and expect a null pointer for
 * malformed text.
 */
#include "support/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Base64Case {
    const char* text;
    int length;
    // The expected bytes are compared as exactly length characters, so embedded high bytes are
    // fine.
    const char* bytes; // null when the output must be null
};

TEST(Base64Test, DecodesTable)
{
    // Four characters carry 24 bits, or three bytes; each "=" at the end drops one byte, so "TWE="
    // gives 2 and "TQ==" gives 1.
    const Base64Case cases[] = {
        {"TWFu", 3, "Man"},
        {"TWE=", 2, "Ma"},
        {"TQ==", 1, "M"},
        {"TW\nFu\r\nTW E=", 5, "ManMa"},      // breaks and blanks skipped
        {"TWFuT", 3, "Man"},                 // partial group dropped
        {"TWFuTW", 3, "Man"},
        {"TWFuT=", 0, nullptr},              // one pending before "=": malformed
        {"TWE=TWFu", 2, "Ma"},               // "=" ends the text
        {"+/+/", 3, "\xfb\xff\xbf"},
        {"", 0, ""},
    };
    for (const Base64Case& c : cases) {
        // Preset to a non-null marker, so the null check on malformed input shows the decoder
        // wrote null rather than leaving the pointer alone.
        unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
        const std::string text = c.text;
        int length = kestrel::base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<unsigned int>(text.size()), &out);
        EXPECT_EQ(length, c.length) << c.text;
        if (!c.bytes) {
            EXPECT_EQ(out, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(out, nullptr) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), c.bytes) << c.text;
        delete[] out;
    }
}

// 256 bytes make 85 full groups of three plus one byte, so the encoding is 86 groups of four
// characters and ends with two "=".
TEST(Base64Test, DecodesEveryByteValue)
{
    // The 256 byte values 0..255, encoded by a reference encoder.
    std::string encoded;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string raw;
    for (int i = 0; i < 256; ++i)
        raw.push_back(static_cast<char>(i));
    for (size_t i = 0; i < raw.size(); i += 3) {
        // Up to three bytes are packed most significant first into 24 bits, and each 6-bit slice
        // picks an alphabet character; a missing byte becomes "=".
        uint32_t group = static_cast<unsigned char>(raw[i]) << 16;
        if (i + 1 < raw.size())
            group |= static_cast<unsigned char>(raw[i + 1]) << 8;
        if (i + 2 < raw.size())
            group |= static_cast<unsigned char>(raw[i + 2]);
        encoded += alphabet[(group >> 18) & 63];
        encoded += alphabet[(group >> 12) & 63];
        encoded += i + 1 < raw.size() ? alphabet[(group >> 6) & 63] : '=';
        encoded += i + 2 < raw.size() ? alphabet[group & 63] : '=';
    }
    unsigned char* out = nullptr;
    int length = kestrel::base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()),
                                       static_cast<unsigned int>(encoded.size()), &out);
    ASSERT_EQ(length, 256);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 256), raw);
    delete[] out;
}

} // namespace
