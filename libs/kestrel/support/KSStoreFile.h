#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// The byte format of the key-value store files: the XML text, zero-padded to
// a multiple of 8 bytes and enciphered whole as one XXTEA block of
// little-endian words. No header.
class KSStoreFile {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static std::vector<unsigned char> encipher(const std::string& text, const uint32_t key[4]);
    // The deciphered text up to its first zero byte. A partial block at the
    // end (only in a damaged file) stays as read.
    static std::string decipher(const std::vector<unsigned char>& bytes, const uint32_t key[4]);

    // Largest store file read.
    static constexpr size_t kMaxFileSize = 64u * 1024 * 1024;

    // Parses a store file; null when it is missing, empty or unreadable, or
    // (when asked) its root is not "main". The caller frees the document.
    static xmlDocPtr readDocument(const std::string& path, const uint32_t key[4], bool requireMainRoot);
    // The same over the file's bytes.
    static xmlDocPtr parseDocument(const std::vector<unsigned char>& bytes, const uint32_t key[4],
                                   bool requireMainRoot);
    static bool hasMainRoot(xmlDocPtr doc);
    // Key/value pairs of a document's "main" root in document order.
    static void collectEntries(xmlDocPtr doc, Entries& out);

    // Reads a store file into key/value pairs in document order; false when
    // the file is missing or is not a store with a "main" root.
    static bool readEntries(const std::string& path, const uint32_t key[4], Entries& out);
};

} // namespace kestrel
