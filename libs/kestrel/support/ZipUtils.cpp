/*
 * Inflates zlib and gzip data and files, and reads and writes the KSZ container: a header of
 * magic, type, version and big-endian length, followed by zlib data. Its "KSZp" variant has the
 * words from offset 12 on partly XORed with a key stream. The key is set through
 * ksSetPvrEncryptionKey or the settings, is kept in file-level state, and is expanded into the
 * stream on first use after it changes. Because XOR undoes itself, the same ksDecodeEncodedPvr
 * call enciphers in ksDeflateKSZ and deciphers in openKSZ.
 */
#include "support/ZipUtils.h"

#include "support/KSFileUtils.h"
#include "support/KSSettings.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kestrel {

namespace {
constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr size_t kKeyStreamWords = 1024;
constexpr size_t kFullyEnciphered = 512;
constexpr size_t kEncipherStride = 64;
constexpr unsigned int kMinimumInflateBuffer = 256;
constexpr size_t kGZipFirstStep = 512 * 1024;

uint32_t g_keyParts[4] = {0, 0, 0, 0};
uint32_t g_keyStream[kKeyStreamWords];
bool g_keyStreamValid = false;

uint32_t readBigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

void writeBigEndian32(unsigned char* p, uint32_t value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

// Words from offset 12 in the machine's byte order, as the cipher sees them.
void decodeFromOffset12(unsigned char* data, size_t length)
{
    // Only whole words are processed. For a 30-byte buffer, the words cover bytes 12 to 27, and
    // bytes 28 and 29 are left as they are.
    const size_t words = (length - 12) / 4;
    std::vector<uint32_t> buffer(words);
    std::memcpy(buffer.data(), data + 12, words * 4);
    ZipUtils::ksDecodeEncodedPvr(buffer.data(), words);
    std::memcpy(data + 12, buffer.data(), words * 4);
}
} // namespace

int ZipUtils::ksInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                      unsigned char** out, unsigned int outLengthHint)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!in)
        return 0;
    // The buffer starts at the hint, but is at least 256 bytes and at most kMaxOutputSize; a hint
    // of 0 starts at 256.
    size_t capacity = std::min<size_t>(std::max(outLengthHint, kMinimumInflateBuffer), kMaxOutputSize);
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[capacity]);
    if (!buffer)
        return 0;

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = inLength;
    stream.next_out = buffer.get();
    stream.avail_out = static_cast<uInt>(capacity);
    // Window bits of 15 + 32 let zlib detect a zlib or gzip header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return 0;

    bool ok = false;
    for (;;) {
        int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ok = true;
            break;
        }
        // Z_BUF_ERROR only means no progress was possible with the space left, so it falls through
        // to the space checks.
        if (result != Z_OK && result != Z_BUF_ERROR)
            break; // data, dictionary, memory or stream error
        if (stream.avail_out != 0)
            break; // input ended before the stream did
        if (capacity >= kMaxOutputSize)
            break;
        const size_t produced = capacity;
        // The buffer doubles up to the limit, and output resumes after the bytes already produced:
        // a full 256-byte buffer becomes 512 bytes, with writing resumed at offset 256.
        const size_t grown = std::min(capacity * 2, kMaxOutputSize);
        std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[grown]);
        if (!larger)
            break;
        std::memcpy(larger.get(), buffer.get(), produced);
        buffer = std::move(larger);
        capacity = grown;
        stream.next_out = buffer.get() + produced;
        stream.avail_out = static_cast<uInt>(capacity - produced);
    }
    const size_t length = capacity - stream.avail_out;
    inflateEnd(&stream);
    if (!ok || length == 0)
        return 0;
    *out = buffer.release();
    // The buffer now belongs to the caller; it was allocated with new[], so it must be released
    // with delete[].
    return static_cast<int>(length);
}

int ZipUtils::ksInflateGZipFile(const char* path, unsigned char** out)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!path)
        return -1;
    gzFile file = gzopen(path, "rb");
    if (!file)
        return -1;
    // Reads in doubling steps, each into newly added room: 512 KiB first, then 1 MiB more for 1.5
    // MiB in all, then 2 MiB more for 3.5 MiB.
    size_t step = kGZipFirstStep;
    size_t capacity = step;
    size_t total = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) {
        gzclose(file);
        return -1;
    }
    for (;;) {
        int got = gzread(file, buffer + total, static_cast<unsigned>(step));
        if (got < 0)
            break;
        total += static_cast<size_t>(got);
        // A short read marks the end of the file; a file that exactly fills the buffer costs one
        // more grow and an empty read.
        if (static_cast<size_t>(got) < step) {
            gzclose(file);
            *out = buffer;
            return static_cast<int>(total);
        }
        step *= 2;
        if (capacity + step > kMaxOutputSize)
            break;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, capacity + step));
        if (!grown)
            break;
        buffer = grown;
        capacity += step;
    }
    std::free(buffer);
    gzclose(file);
    return -1;
}

int ZipUtils::ksInflateKSZFile(const char* path, unsigned char** out)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!path)
        return -1;
    size_t size = 0;
    unsigned char* data = KSFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
    if (!data)
        return -1;
    int length = ksInflateKSZData(data, size, out);
    delete[] data;
    return length;
}

uint32_t ZipUtils::openKSZ(unsigned char* data, size_t length)
{
    // Bytes 0 to 3 hold the magic; 4-5 hold the compression type, 6-7 the version and 12-15 the
    // uncompressed length, each read big-endian.
    if (!data || length < kKSZHeaderSize || std::memcmp(data, "KS", 2) != 0)
        return 0;
    const uint16_t type = readBigEndian16(data + 4);
    const uint16_t version = readBigEndian16(data + 6);
    if (data[2] == 'Z' && data[3] == '!') {
        if (version > 2 || type != 0)
            return 0;
    } else if (data[2] == 'Z' && data[3] == 'p') {
        if (version != 0 || type != 0)
            return 0;
        // For "KSZp", the caller's bytes are deciphered in place before the length is read,
        // because the length lies in the enciphered part.
        decodeFromOffset12(data, length);
    } else {
        return 0;
    }
    const uint32_t expected = readBigEndian32(data + 12);
    return expected > kMaxOutputSize ? 0 : expected;
}

int ZipUtils::ksInflateKSZData(unsigned char* data, size_t length, unsigned char** out)
{
    if (!out)
        return -1;
    *out = nullptr;
    const uint32_t expected = openKSZ(data, length);
    if (expected == 0)
        return -1;
    unsigned char* output = static_cast<unsigned char*>(std::malloc(expected));
    if (!output)
        return -1;
    uLongf produced = expected;
    int result = uncompress(output, &produced, data + kKSZHeaderSize,
                            static_cast<uLong>(length - kKSZHeaderSize));
    // The inflated size must match the header exactly; longer or shorter data is refused.
    if (result != Z_OK || produced != expected) {
        std::free(output);
        return -1;
    }
    *out = output;
    return static_cast<int>(expected);
}

int ZipUtils::ksInflateKSZFilePrefix(const char* path, size_t maxLength, unsigned char** out)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!path || maxLength == 0)
        return -1;
    size_t size = 0;
    std::unique_ptr<unsigned char[]> data(KSFileUtils::sharedFileUtils()->getFileData(path, "rb", &size));
    // openKSZ returns 0 for a null buffer, so a missing file fails here.
    const uint32_t expected = openKSZ(data.get(), size);
    if (expected == 0)
        return -1;
    // Only min(maxLength, header length) bytes are inflated: asking for 100 bytes of a 5000-byte
    // file allocates and returns 100.
    const size_t wanted = std::min<size_t>(maxLength, expected);
    unsigned char* output = static_cast<unsigned char*>(std::malloc(wanted));
    if (!output)
        return -1;
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    stream.next_in = data.get() + kKSZHeaderSize;
    stream.avail_in = static_cast<uInt>(std::min<size_t>(size - kKSZHeaderSize, UINT32_MAX));
    stream.next_out = output;
    stream.avail_out = static_cast<uInt>(wanted);
    int result = inflateInit(&stream);
    if (result == Z_OK) {
        // Stops as soon as the output is full.
        result = inflate(&stream, Z_SYNC_FLUSH);
        inflateEnd(&stream);
    }
    // Room left in the output means the stream ended or failed before reaching the wanted length.
    if ((result != Z_OK && result != Z_STREAM_END) || stream.avail_out != 0) {
        std::free(output);
        return -1;
    }
    *out = output;
    return static_cast<int>(wanted);
}

void ZipUtils::ksSetPvrEncryptionKey(uint32_t k1, uint32_t k2, uint32_t k3, uint32_t k4)
{
    const uint32_t parts[4] = {k1, k2, k3, k4};
    for (int i = 0; i < 4; ++i) {
        // The stream is marked stale only when a part actually changes, so setting the same key
        // again costs nothing.
        if (g_keyParts[i] != parts[i]) {
            g_keyParts[i] = parts[i];
            g_keyStreamValid = false;
        }
    }
}

bool ZipUtils::ksSetPvrEncryptionKeyFromSettings(const KSSettings& settings)
{
    uint32_t key[4];
    if (!settings.getKey128(kTextureKeySetting, key))
        return false;
    ksSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    return true;
}

void ZipUtils::expandKeyStream()
{
    uint32_t* w = g_keyStream;
    const uint32_t* k = g_keyParts;
    // Six cycles of the XXTEA mix run over 1024 zeroed words, so the stream depends only on the
    // four key parts.
    std::memset(g_keyStream, 0, sizeof g_keyStream);
    uint32_t sum = 0;
    uint32_t z = w[kKeyStreamWords - 1];
    auto mx = [&](uint32_t y, uint32_t p, uint32_t e) {
        return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
    };
    for (int round = 0; round < 6; ++round) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < kKeyStreamWords - 1; ++p) {
            uint32_t y = w[p + 1];
            w[p] += mx(y, p, e);
            z = w[p];
        }
        uint32_t y = w[0];
        w[kKeyStreamWords - 1] += mx(y, p, e);
        z = w[kKeyStreamWords - 1];
    }
    g_keyStreamValid = true;
}

void ZipUtils::ksDecodeEncodedPvr(uint32_t* data, size_t wordCount)
{
    if (!data)
        return;
    if (!g_keyStreamValid)
        expandKeyStream();
    size_t b = 0;
    auto next = [&b]() {
        uint32_t word = g_keyStream[b];
        b = (b + 1) % kKeyStreamWords;
        return word;
    };
    size_t i = 0;
    // The first 512 words each take the next stream word; after that, only every 64th word is
    // changed. Example: a 700-word buffer changes words 0 to 511, then 512, 576 and 640, using 515
    // stream words.
    for (; i < wordCount && i < kFullyEnciphered; ++i)
        data[i] ^= next();
    for (; i < wordCount; i += kEncipherStride)
        data[i] ^= next();
}

bool ZipUtils::ksDeflateKSZ(const unsigned char* in, size_t inLength, bool encipher,
                            std::vector<unsigned char>& out)
{
    out.clear();
    // Empty input and input over kMaxOutputSize are refused, matching the limit openKSZ puts on
    // the length.
    if ((!in && inLength) || inLength == 0 || inLength > kMaxOutputSize)
        return false;
    uLongf bound = compressBound(static_cast<uLong>(inLength));
    out.resize(kKSZHeaderSize + bound);
    if (compress2(out.data() + kKSZHeaderSize, &bound, in, static_cast<uLong>(inLength),
                  Z_BEST_COMPRESSION) != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(kKSZHeaderSize + bound);
    std::memcpy(out.data(), encipher ? "KSZp" : "KSZ!", 4);
    out[4] = out[5] = 0;                              // compression type: zlib
    out[6] = 0;
    // Version 0 for "KSZp" and version 2 for "KSZ!" fit the versions openKSZ accepts for each.
    out[7] = encipher ? 0 : 2;                        // version
    std::memset(out.data() + 8, 0, 4);                // reserved
    writeBigEndian32(out.data() + 12, static_cast<uint32_t>(inLength));
    if (encipher)
        decodeFromOffset12(out.data(), out.size());
    return true;
}

} // namespace kestrel
