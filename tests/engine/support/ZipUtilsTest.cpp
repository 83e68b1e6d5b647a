/*
 * Tests ZipUtils end to end: zlib and gzip inflation from memory and from files, the KSZ container
 * written by ksDeflateKSZ in plain and enciphered form, its header checks, prefix inflation, and
 * the PVR word cipher with its key setup. Inputs are compressed here with zlib's own deflate, so
 * every expected output is known exactly. Helpers wrap each ZipUtils call and release its buffer,
 * and the KSZ helpers expect a null output pointer on failure. Fixture tests run inside a
 * SupportTestEnvironment with the cipher key reset in SetUp; the last test sets its key from a
 * settings object.
 */
#include "SupportTestEnvironment.h"

#include "support/KSXXTEA.h"
#include "support/ZipUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using kestrel::ZipUtils;

namespace {

// Fixed seed, so every run produces the same bytes: index 0 and every seventh byte take the top
// byte of the generator state, and the rest cycle through 'a' to 'm', so index 1 is 'b'.
std::string patternBytes(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Compressible but not trivial.
        bytes[i] = static_cast<char>((i % 7 == 0) ? (state >> 24) : 'a' + i % 13);
    }
    return bytes;
}

// windowBits 15 gives a zlib stream, 31 a gzip one.
std::string deflateWith(const std::string& input, int windowBits)
{
    // One deflate call with Z_FINISH does the whole job because the output buffer is sized from
    // deflateBound plus slack up front; return codes are not checked.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, input.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Shrinks the buffer to exactly the bytes deflate produced, so callers can slice or truncate
    // the stream by size.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Returns the inflated bytes, or the text "<null>" when the call leaves the output pointer null;
// the length the call reports is passed back through length.
std::string inflateMemory(const std::string& input, unsigned int hint, int* length)
{
    // A non-null sentinel, so "<null>" can only mean that the call itself set the pointer to null.
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    *length = ZipUtils::ksInflateMemoryWithHint(reinterpret_cast<const unsigned char*>(input.data()),
                                                static_cast<unsigned int>(input.size()), &out, hint);
    std::string result = out ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(*length)) : "<null>";
    // Buffers from this call are released with delete[], whereas the KSZ and gzip-file results
    // below are released with std::free.
    delete[] out;
    return result;
}

// Returns the inflated length, or a negative value on failure. The data is taken by value, so each
// case keeps its own copy. When asked, it copies the output into result.
int inflateKSZ(std::vector<unsigned char> data, std::string* result = nullptr)
{
    // Sentinel again: a failed call has to overwrite it with null for the check below to pass.
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    int length = ZipUtils::ksInflateKSZData(data.data(), data.size(), &out);
    if (result && out)
        result->assign(reinterpret_cast<char*>(out), static_cast<size_t>(length));
    if (length < 0) {
        EXPECT_EQ(out, nullptr);
    }
    std::free(out);
    return length;
}

// Packs input into a KSZ container, enciphered or not, and flags a failed pack as a test failure.
std::vector<unsigned char> pack(const std::string& input, bool encipher)
{
    std::vector<unsigned char> out;
    EXPECT_TRUE(ZipUtils::ksDeflateKSZ(reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                                       encipher, out));
    return out;
}

class ZipUtilsTest : public ::testing::Test {
protected:
    // Resetting the key before every test means that tests which change it, or the settings-based
    // test at the end, cannot affect later tests.
    void SetUp() override { ZipUtils::ksSetPvrEncryptionKey(0x11111111, 0x22222222, 0x33333333, 0x44444444); }
    SupportTestEnvironment env;
};

// 300000 bytes inflate both as a zlib stream and as a gzip stream through the same call, whatever
// the size hint.
TEST_F(ZipUtilsTest, InflatesZlibAndGzipPastTheHint)
{
    const std::string original = patternBytes(300000);
    for (int windowBits : {15, 31}) {
        const std::string compressed = deflateWith(original, windowBits);
        // Hints 0, 1 and 1000 are far below the output size, so the output has to grow past the
        // hint; 300000 is exactly the output size.
        for (unsigned int hint : {0u, 1u, 1000u, 300000u}) {
            int length = 0;
            EXPECT_EQ(inflateMemory(compressed, hint, &length), original) << windowBits << " hint " << hint;
            EXPECT_EQ(length, 300000);
        }
    }
}

// The memory inflater reports failure as a null buffer with length 0, not with -1 as the KSZ calls
// do.
TEST_F(ZipUtilsTest, TruncatedOrDamagedInputFailsCleanly)
{
    const std::string compressed = deflateWith(patternBytes(50000), 15);
    const std::string cases[] = {
        compressed.substr(0, compressed.size() / 2), // ends inside the stream
        compressed.substr(0, compressed.size() - 4), // stream without its checksum
        std::string(),
        std::string("not compressed at all"),
    };
    for (const std::string& input : cases) {
        for (unsigned int hint : {0u, 16u}) {
            // Starts at -1 so the expected 0 must come from the call.
            int length = -1;
            EXPECT_EQ(inflateMemory(input, hint, &length), "<null>");
            EXPECT_EQ(length, 0);
        }
    }
}

TEST_F(ZipUtilsTest, GZipFileOfExactlyTheFirstStepAndLarger)
{
    // 524288 is 512 KiB, the size the test name calls the first step; 1700000 needs several times
    // that, and 5 far less.
    for (size_t size : {size_t(524288), size_t(1700000), size_t(5)}) {
        const std::string original = patternBytes(size);
        const std::string path = env.data().file("data.gz");
        SupportTestEnvironment::writeFile(path, deflateWith(original, 31));
        unsigned char* out = nullptr;
        int length = ZipUtils::ksInflateGZipFile(path.c_str(), &out);
        ASSERT_EQ(length, static_cast<int>(size));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), original);
        std::free(out);
    }
    // A missing file gives -1 and overwrites the sentinel with null.
    unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
    EXPECT_EQ(ZipUtils::ksInflateGZipFile(env.data().file("missing.gz").c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ZipUtilsTest, KSZRoundTripsPlainAndEnciphered)
{
    const std::string original = patternBytes(70001);
    for (bool encipher : {false, true}) {
        std::vector<unsigned char> container = pack(original, encipher);
        // The first four bytes name the variant: "KSZp" for enciphered, "KSZ!" for plain.
        EXPECT_EQ(std::memcmp(container.data(), encipher ? "KSZp" : "KSZ!", 4), 0);
        std::string result;
        EXPECT_EQ(inflateKSZ(container, &result), 70001);
        EXPECT_EQ(result, original);

        // Through the file utilities as well.
        const std::string path = env.data().file("t.ksz");
        SupportTestEnvironment::writeFile(path, std::string(container.begin(), container.end()));
        unsigned char* out = nullptr;
        ASSERT_EQ(ZipUtils::ksInflateKSZFile(path.c_str(), &out), 70001);
        EXPECT_EQ(std::memcmp(out, original.data(), original.size()), 0);
        std::free(out);
    }
}

// The cases show the 16-byte header layout: signature in bytes 0 to 3, a type byte at 5, a version
// byte at 7, and the uncompressed length in bytes 12 to 15.
TEST_F(ZipUtilsTest, KSZHeaderRules)
{
    const std::vector<unsigned char> plain = pack(patternBytes(1000), false);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    auto with = [](std::vector<unsigned char> bytes, size_t offset, unsigned char value) {
        bytes[offset] = value;
        return bytes;
    };
    std::vector<unsigned char> encipheredVersion1 = pack(patternBytes(1000), true);
    // Version 1 is rejected for an enciphered container, whereas the last check shows a plain
    // container accepts version 2.
    encipheredVersion1[7] = 1;
    std::vector<unsigned char> longer = plain;
    // 1000 is 0x000003E8 stored high byte first, so bytes 12 to 15 hold 00 00 03 E8; adding one to
    // byte 14 gives 0x04E8, which is 1256.
    longer[14] += 1; // claims 256 bytes more than the stream holds
    std::vector<unsigned char> huge = plain;
    // A top byte of 0x7f makes the stated length at least 0x7F000000 bytes.
    huge[12] = 0x7f;
    const Case cases[] = {
        {"plain version 3", with(plain, 7, 3)},
        {"plain type 1", with(plain, 5, 1)},
        {"enciphered version 1", encipheredVersion1},
        {"unknown signature", with(plain, 3, '?')},
        {"ten bytes", std::vector<unsigned char>(plain.begin(), plain.begin() + 10)},
        {"header only", std::vector<unsigned char>(plain.begin(), plain.begin() + 16)},
        {"length larger than the output", longer},
        {"length beyond the cap", huge},
        {"zero length", with(with(with(with(plain, 12, 0), 13, 0), 14, 0), 15, 0)},
        {"truncated stream", std::vector<unsigned char>(plain.begin(), plain.end() - 20)},
    };
    // Every case must return -1, and inflateKSZ also checks that the output pointer came back
    // null.
    for (const Case& c : cases)
        EXPECT_EQ(inflateKSZ(c.bytes), -1) << c.name;
    EXPECT_EQ(inflateKSZ(with(plain, 7, 2)), 1000) << "plain version 2 is accepted";
}

TEST_F(ZipUtilsTest, KSZPrefixIsTheStartOfTheFullInflation)
{
    const std::string original = patternBytes(70001);
    const std::string path = env.data().file("prefix.ksz");
    // Inflates at most maxLength bytes from the file at path, checks that a failure leaves null,
    // and copies the bytes into result when asked.
    auto prefix = [&](size_t maxLength, std::string* result) {
        unsigned char* out = reinterpret_cast<unsigned char*>(0x1);
        const int length = ZipUtils::ksInflateKSZFilePrefix(path.c_str(), maxLength, &out);
        if (length < 0) {
            EXPECT_EQ(out, nullptr);
        }
        if (result && out)
            result->assign(reinterpret_cast<char*>(out), static_cast<size_t>(length));
        std::free(out);
        return length;
    };
    // Noise hardly compresses: its prefix needs most of the stream.
    std::string noise(300000, '\0');
    uint32_t state = 99;
    for (char& c : noise)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    for (bool encipher : {false, true}) {
        const std::vector<unsigned char> packedNoise = pack(noise, encipher);
        SupportTestEnvironment::writeFile(path, std::string(packedNoise.begin(), packedNoise.end()));
        std::string result;
        // Both the plain and the enciphered noise must yield exactly the requested 250000 bytes,
        // matching the start of the original.
        EXPECT_EQ(prefix(250000, &result), 250000) << encipher;
        EXPECT_EQ(result, noise.substr(0, 250000)) << encipher;

        std::vector<unsigned char> container = pack(original, encipher);
        SupportTestEnvironment::writeFile(path, std::string(container.begin(), container.end()));
        // Within the fully enciphered words and far past them.
        for (size_t wanted : {size_t{52}, size_t{40000}}) {
            // A prefix must be byte-for-byte the start of the full inflation, not merely have the
            // right length.
            EXPECT_EQ(prefix(wanted, &result), static_cast<int>(wanted)) << encipher;
            EXPECT_EQ(result, original.substr(0, wanted)) << encipher;
        }
        // Asking for more than the 70001 stored bytes returns only what is there.
        EXPECT_EQ(prefix(100000, nullptr), 70001) << "no more than the container holds";
        // A zero-length request counts as failure.
        EXPECT_EQ(prefix(0, nullptr), -1);

        // Only the 16 header bytes are written, so the header is valid but has no stream behind
        // it.
        SupportTestEnvironment::writeFile(path, std::string(container.begin(), container.begin() + 16));
        EXPECT_EQ(prefix(52, nullptr), -1) << "no stream after the header";
        container[3] = '?';
        SupportTestEnvironment::writeFile(path, std::string(container.begin(), container.end()));
        EXPECT_EQ(prefix(52, nullptr), -1) << "unknown signature";
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::ksInflateKSZFilePrefix(env.data().file("missing.ksz").c_str(), 52, &out), -1);
    EXPECT_EQ(out, nullptr);
}

// Decoding 600 zero words shows which words the cipher touches; any touched word comes out
// nonzero.
TEST_F(ZipUtilsTest, CipherTouchesTheFirst512WordsThenEvery64th)
{
    std::vector<uint32_t> words(600, 0);
    ZipUtils::ksDecodeEncodedPvr(words.data(), words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        // Words 0 to 511 form the first 512, and 512 and 576 are the next multiples of 64; 640
        // would follow but lies past the end.
        const bool changed = i <= 512 || i == 576;
        EXPECT_EQ(words[i] != 0, changed) << "word " << i;
    }
    // Applying it again restores the words.
    ZipUtils::ksDecodeEncodedPvr(words.data(), words.size());
    // Decoding is its own inverse here, as with XOR against a key stream, so a second pass
    // restores all zeros.
    EXPECT_EQ(words, std::vector<uint32_t>(600, 0));
}

TEST_F(ZipUtilsTest, KeyStreamIsSixRoundsOfBlockTEAOverZeros)
{
    // With 1024 words the block cipher runs exactly six cycles, which is the
    // key expansion; the first 512 stream words show up in deciphered zeros.
    const uint32_t key[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    std::vector<uint32_t> stream(1024, 0);
    kestrel::KSXXTEA::encipher(stream.data(), stream.size(), key);
    std::vector<uint32_t> words(512, 0);
    // Decoding zeros with the fixture's key must give exactly the first 512 words of the
    // enciphered zero block.
    ZipUtils::ksDecodeEncodedPvr(words.data(), words.size());
    EXPECT_EQ(words, std::vector<uint32_t>(stream.begin(), stream.begin() + 512));

    // A changed key changes the stream; the same key again gives the same.
    ZipUtils::ksSetPvrEncryptionKey(5, 6, 7, 8);
    // A different key must change even the first stream word.
    std::vector<uint32_t> other(4, 0);
    ZipUtils::ksDecodeEncodedPvr(other.data(), other.size());
    EXPECT_NE(other[0], stream[0]);
    // Restoring the fixture key must reproduce the first stream word exactly, so the stream
    // depends only on the key.
    ZipUtils::ksSetPvrEncryptionKey(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    std::vector<uint32_t> again(4, 0);
    ZipUtils::ksDecodeEncodedPvr(again.data(), again.size());
    EXPECT_EQ(again[0], stream[0]);
}

TEST_F(ZipUtilsTest, EncipheredContainerLeavesHeaderStartAndTailUntouched)
{
    const std::string original = patternBytes(5000);
    const std::vector<unsigned char> plain = pack(original, false);
    const std::vector<unsigned char> enciphered = pack(original, true);
    ASSERT_EQ(plain.size(), enciphered.size());
    // The bytes after the last whole four-byte word counted from offset 12 must match; for
    // example, 2015 container bytes would leave (2015 - 12) % 4 = 3 tail bytes.
    const size_t tail = (plain.size() - 12) % 4;
    // Same stream, so only whole words from offset 12 on differ.
    EXPECT_TRUE(std::equal(plain.end() - static_cast<long>(tail), plain.end(),
                           enciphered.end() - static_cast<long>(tail)));
    // The first word at offset 12 must differ, so enciphering really changed the data.
    EXPECT_NE(std::memcmp(plain.data() + 12, enciphered.data() + 12, 4), 0);

    // A wrong key is a clean failure, not garbage data.
    ZipUtils::ksSetPvrEncryptionKey(9, 9, 9, 9);
    // With a key that does not match, the call must return -1 rather than output bytes.
    EXPECT_EQ(inflateKSZ(enciphered), -1);
}

} // namespace

namespace {

// Uses no fixture, so the settings object here is local and only the PVR key is changed.
TEST(ZipUtilsKeyTest, KeyFromSettingsMatchesTheSameWordsGivenDirectly)
{
    kestrel::KSSettings settings;
    // The key mixes a hex string, a number, a decimal string and another hex string; the nested
    // "broken" entry must not disturb the top-level textureKey.
    ASSERT_TRUE(settings.loadText(R"({"textureKey": ["0x1", 2, "3", "0x4"], "broken": {"textureKey": 1}})"));
    // Parsing these four values must give the same key as the words 1, 2, 3 and 4 passed directly,
    // which the two decoded words below compare.
    ASSERT_TRUE(ZipUtils::ksSetPvrEncryptionKeyFromSettings(settings));
    uint32_t fromSettings[2] = {0, 0};
    ZipUtils::ksDecodeEncodedPvr(fromSettings, 2);
    ZipUtils::ksSetPvrEncryptionKey(1, 2, 3, 4);
    uint32_t direct[2] = {0, 0};
    ZipUtils::ksDecodeEncodedPvr(direct, 2);
    EXPECT_EQ(fromSettings[0], direct[0]);
    EXPECT_EQ(fromSettings[1], direct[1]);

    kestrel::KSSettings empty;
    // Settings without a textureKey make the call return false.
    EXPECT_FALSE(ZipUtils::ksSetPvrEncryptionKeyFromSettings(empty));
}

} // namespace
