#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

class KSSettings;

// Turns stored bytes into usable ones: zlib and gzip inflation, the ".ksz"
// container (plain "KSZ!" and enciphered "KSZp") and the texture cipher.
class ZipUtils {
public:
    // Largest output any routine here produces; larger claims are refused.
    static constexpr size_t kMaxOutputSize = 256u * 1024 * 1024;
    static constexpr size_t kKSZHeaderSize = 16;
    // Settings entry holding the four words of the texture key.
    static constexpr const char* kTextureKeySetting = "textureKey";

    // Inflates zlib or gzip data into a new[] buffer that starts at the hint
    // and grows as needed. Returns the length, or 0 and a null output.
    static int ksInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out, unsigned int outLengthHint);
    // Reads a whole gzip file into a malloc buffer; the length or -1.
    static int ksInflateGZipFile(const char* path, unsigned char** out);
    // Reads a ".ksz" file, resolved through the file utilities, into a
    // malloc buffer; the length or -1.
    static int ksInflateKSZFile(const char* path, unsigned char** out);
    // The same over bytes in memory; an enciphered container is deciphered in
    // place.
    static int ksInflateKSZData(unsigned char* data, size_t length, unsigned char** out);
    // Only the first bytes of a ".ksz" file (at most maxLength), for readers
    // that need a header alone: the rest of the stream is not inflated. The
    // length into a malloc buffer, or -1.
    static int ksInflateKSZFilePrefix(const char* path, size_t maxLength, unsigned char** out);

    // Sets the texture key; the key stream is rebuilt only when a part changed.
    static void ksSetPvrEncryptionKey(uint32_t k1, uint32_t k2, uint32_t k3, uint32_t k4);
    // Sets the texture key from the settings' "textureKey"; false (key
    // unchanged) when the entry is missing or malformed.
    static bool ksSetPvrEncryptionKeyFromSettings(const KSSettings& settings);
    // Deciphers (or enciphers: the operation is its own inverse) the words.
    static void ksDecodeEncodedPvr(uint32_t* data, size_t wordCount);

    // Builds a ".ksz" container of the bytes, enciphered with the texture key
    // when asked. False when compression fails or the data is too large.
    static bool ksDeflateKSZ(const unsigned char* in, size_t inLength, bool encipher,
                             std::vector<unsigned char>& out);

private:
    static void expandKeyStream();
    // Checks a container's header and deciphers it in place; the inflated
    // length it announces, or 0 when it cannot be read.
    static uint32_t openKSZ(unsigned char* data, size_t length);
};

} // namespace kestrel
