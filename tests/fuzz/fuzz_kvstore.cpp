// Store files from outside (a copy brought back from another device). The
// input is taken as the plain text and enciphered first, so the XML reading
// behind the cipher is what gets explored; the raw bytes are read too.
#include "support/KSStoreFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using kestrel::KSStoreFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t key[4] = {0x11, 0x22, 0x33, 0x44};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::vector<unsigned char>> inputs = {
        KSStoreFile::encipher(text, key),
        std::vector<unsigned char>(data, data + size),
    };
    for (const std::vector<unsigned char>& bytes : inputs) {
        xmlDocPtr doc = KSStoreFile::parseDocument(bytes, key, true);
        if (!doc)
            continue;
        KSStoreFile::Entries entries;
        KSStoreFile::collectEntries(doc, entries);
        xmlFreeDoc(doc);
    }
    return 0;
}
