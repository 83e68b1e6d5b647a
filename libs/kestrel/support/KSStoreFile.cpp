/*
 * Converts between store XML text and its enciphered bytes, and parses those bytes into libxml
 * documents. encipher and decipher move between bytes and little-endian words around KSXXTEA;
 * parseDocument deciphers, parses and can check for the "main" root; readEntries and
 * collectEntries flatten such a document into key/value pairs.
 */
#include "support/KSStoreFile.h"

#include "support/KSFileSystem.h"
#include "support/KSXXTEA.h"

#include <libxml/parser.h>

#include <cstring>

namespace kestrel {

namespace {
// Packs count words from 4 * count bytes, lowest byte first, so the byte order is the same on any
// machine.
void toWords(const unsigned char* bytes, size_t count, std::vector<uint32_t>& words)
{
    words.resize(count);
    for (size_t i = 0; i < count; ++i)
        words[i] = uint32_t(bytes[4 * i]) | (uint32_t(bytes[4 * i + 1]) << 8) |
                   (uint32_t(bytes[4 * i + 2]) << 16) | (uint32_t(bytes[4 * i + 3]) << 24);
}

void fromWords(const std::vector<uint32_t>& words, unsigned char* bytes)
{
    for (size_t i = 0; i < words.size(); ++i) {
        bytes[4 * i] = uint8_t(words[i]);
        bytes[4 * i + 1] = uint8_t(words[i] >> 8);
        bytes[4 * i + 2] = uint8_t(words[i] >> 16);
        bytes[4 * i + 3] = uint8_t(words[i] >> 24);
    }
}
} // namespace

std::vector<unsigned char> KSStoreFile::encipher(const std::string& text, const uint32_t key[4])
{
    // Rounding up to 8 bytes gives the cipher at least two words, its minimum: 13 bytes pad to 16,
    // which is four words.
    const size_t padded = (text.size() + 7) / 8 * 8;
    std::vector<unsigned char> bytes(padded, 0);
    // Empty text gives an empty result rather than an eight-byte block.
    if (text.empty())
        return bytes;
    std::memcpy(bytes.data(), text.data(), text.size());
    std::vector<uint32_t> words;
    toWords(bytes.data(), padded / 4, words);
    KSXXTEA::encipher(words.data(), words.size(), key);
    fromWords(words, bytes.data());
    return bytes;
}

std::string KSStoreFile::decipher(const std::vector<unsigned char>& bytes, const uint32_t key[4])
{
    if (bytes.empty())
        return std::string();
    std::vector<unsigned char> plain(bytes);
    // Only whole 8-byte groups are deciphered: 20 bytes give four words, and the last four bytes
    // stay as read.
    const size_t wholeWords = bytes.size() / 8 * 2;
    std::vector<uint32_t> words;
    toWords(plain.data(), wholeWords, words);
    KSXXTEA::decipher(words.data(), words.size(), key);
    fromWords(words, plain.data());
    const char* begin = reinterpret_cast<const char*>(plain.data());
    // The first zero byte ends the text, which drops the padding added by encipher.
    const void* zero = std::memchr(begin, 0, plain.size());
    return std::string(begin, zero ? static_cast<const char*>(zero) : begin + plain.size());
}

xmlDocPtr KSStoreFile::readDocument(const std::string& path, const uint32_t key[4], bool requireMainRoot)
{
    std::vector<unsigned char> bytes;
    if (!KSFileSystem::shared()->readFile(path, bytes))
        return nullptr;
    return parseDocument(bytes, key, requireMainRoot);
}

xmlDocPtr KSStoreFile::parseDocument(const std::vector<unsigned char>& bytes, const uint32_t key[4],
                                     bool requireMainRoot)
{
    // The size limit is checked before deciphering, so an oversized file is never copied or
    // parsed.
    if (bytes.empty() || bytes.size() > kMaxFileSize)
        return nullptr;
    const std::string text = decipher(bytes, key);
    // Recover from small damage, but never load a DTD, expand entities or
    // touch the network: copies of the store can come from outside.
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8",
                                  XML_PARSE_RECOVER | XML_PARSE_NODICT | XML_PARSE_NONET |
                                      XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc && requireMainRoot && !hasMainRoot(doc)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    return doc;
}

bool KSStoreFile::hasMainRoot(xmlDocPtr doc)
{
    xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
    return root && xmlStrcmp(root->name, BAD_CAST "main") == 0;
}

bool KSStoreFile::readEntries(const std::string& path, const uint32_t key[4], Entries& out)
{
    // Cleared first, so a false result always leaves the list empty.
    out.clear();
    xmlDocPtr doc = readDocument(path, key, true);
    if (!doc)
        return false;
    collectEntries(doc, out);
    xmlFreeDoc(doc);
    return true;
}

void KSStoreFile::collectEntries(xmlDocPtr doc, Entries& out)
{
    xmlNodePtr root = hasMainRoot(doc) ? xmlDocGetRootElement(doc) : nullptr;
    for (xmlNodePtr node = root ? root->children : nullptr; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // The content is all text inside the element, child elements included; duplicate keys each
        // give their own pair, in document order.
        xmlChar* content = xmlNodeGetContent(node);
        out.emplace_back(reinterpret_cast<const char*>(node->name),
                         content ? reinterpret_cast<const char*>(content) : "");
        xmlFree(content);
    }
}

} // namespace kestrel
