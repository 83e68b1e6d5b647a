/*
 * Keeps the saved values as one libxml document in memory, guarded by a mutex, and stores it
 * enciphered through KSStoreFile under a key taken from the settings. The singleton loads the main
 * file, then the backup, and otherwise starts from an empty "main" root. Getters read element text
 * and convert it; setters replace or add an element; flush serialises, enciphers and writes both
 * files. Without a valid key nothing is read or written, and values live only in memory.
 */
#include "support/KSUserDefault.h"

#include "platform/KSLog.h"
#include "support/KSFileSystem.h"
#include "support/KSFileUtils.h"
#include "support/KSSettings.h"
#include "support/KSStoreFile.h"

#include <libxml/valid.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrel {

namespace {
KSUserDefault* g_shared = nullptr;

// The store's own texts for numbers, as the saved files have always had them.
std::string formatNumber(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatNumber(const char* format, ...)
{
    char text[50];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length even when it truncates, so the length is clamped to the 49
    // characters the buffer holds; "%f" of 2.5 gives "2.500000".
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return std::string();
    return std::string(text, std::min<size_t>(static_cast<size_t>(length), sizeof text - 1));
}
} // namespace

KSUserDefault* KSUserDefault::sharedUserDefault()
{
    if (!g_shared) {
        g_shared = new KSUserDefault();
        g_shared->loadAtStartUp();
    }
    return g_shared;
}

void KSUserDefault::purgeSharedUserDefault()
{
    delete g_shared;
    g_shared = nullptr;
}

KSUserDefault::KSUserDefault()
{
    const std::string folder = KSFileUtils::sharedFileUtils()->getWritablePath();
    m_storePath = folder + kStoreFileName;
    m_backupPath = folder + kBackupFileName;
    m_hasKey = KSSettings::shared()->getKey128(kStoreKeySetting, m_key);
    if (!m_hasKey)
        KSLog("the settings hold no valid store key: saved values are neither read nor written");
}

KSUserDefault::~KSUserDefault()
{
    // Destroying the store writes it, so purgeSharedUserDefault saves pending values.
    flush();
    if (m_doc)
        xmlFreeDoc(m_doc);
}

xmlDocPtr KSUserDefault::newDocument()
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlDocSetRootElement(doc, xmlNewNode(nullptr, BAD_CAST "main"));
    return doc;
}

void KSUserDefault::loadAtStartUp()
{
    if (m_hasKey) {
        // No lock is taken: this runs inside sharedUserDefault before the instance is handed out.
        m_doc = KSStoreFile::readDocument(m_storePath, m_key, true);
        if (!m_doc) {
            m_doc = KSStoreFile::readDocument(m_backupPath, m_key, true);
            if (m_doc)
                KSLog("the saved values come from the backup file");
        }
    }
    if (!m_doc)
        m_doc = newDocument();
}

bool KSUserDefault::loadFromFile(const char* name)
{
    if (!name || !m_hasKey)
        return false;
    // The file is parsed before the lock is taken; a failed read returns early and leaves the
    // current document in place.
    xmlDocPtr doc =
        KSStoreFile::readDocument(KSFileUtils::sharedFileUtils()->getWritablePath() + name, m_key, true);
    if (!doc)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = doc;
    return true;
}

// Returns the first element child of the root with that name; callers hold the mutex.
xmlNodePtr KSUserDefault::findNode(const char* key)
{
    xmlNodePtr root = m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
    for (xmlNodePtr node = root ? root->children : nullptr; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST key) == 0)
            return node;
    return nullptr;
}

bool KSUserDefault::getValue(const char* key, std::string& value)
{
    if (!key)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    xmlNodePtr node = findNode(key);
    if (!node)
        return false;
    xmlChar* content = xmlNodeGetContent(node);
    // An element with no text still counts as present and yields "".
    value = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return true;
}

void KSUserDefault::setValue(const char* key, const std::string& value)
{
    if (!key)
        return;
    // An element name that is not an XML name would make the whole file
    // unreadable at the next start.
    if (xmlValidateNameValue(BAD_CAST key) == 0) {
        // xmlValidateNameValue gives 0 for a name that is not a valid XML name, so keys such as
        // "1st" or "a b" end here.
        KSLog("store key \"%s\" is not an XML name; value not stored", key);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    xmlNodePtr root = m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
    if (!root)
        return;
    xmlNodePtr node = findNode(key);
    if (node)
        xmlNodeSetContent(node, nullptr); // drops the old text
    else
        node = xmlNewChild(root, nullptr, BAD_CAST key, nullptr);
    // Added as literal text: "&" and "<" are escaped when saved, never read
    // as markup.
    xmlNodeAddContentLen(node, BAD_CAST value.data(), static_cast<int>(value.size()));
}

bool KSUserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    std::string text;
    // Only the exact text "true" gives true; "1" or "TRUE" give false.
    return getValue(key, text) ? text == "true" : defaultValue;
}

int KSUserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    std::string text;
    // atoi gives 0 for text that is not a number and stops at the first non-digit, so "12ab" gives
    // 12.
    return getValue(key, text) ? std::atoi(text.c_str()) : defaultValue;
}

double KSUserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    std::string text;
    return getValue(key, text) ? std::atof(text.c_str()) : defaultValue;
}

std::string KSUserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    std::string text;
    return getValue(key, text) ? text : defaultValue;
}

void KSUserDefault::setBoolForKey(const char* key, bool value)
{
    setValue(key, value ? "true" : "false");
}

void KSUserDefault::setIntegerForKey(const char* key, int value)
{
    setValue(key, formatNumber("%d", value));
}

void KSUserDefault::setDoubleForKey(const char* key, double value)
{
    // "%f" keeps six decimals, so a value such as 1e-7 is saved as "0.000000".
    setValue(key, formatNumber("%f", value));
}

void KSUserDefault::setStringForKey(const char* key, const std::string& value)
{
    setValue(key, value);
}

bool KSUserDefault::flush()
{
    // The lock is held through serialising and writing, so setters wait until both files are
    // written.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_doc || !m_hasKey)
        return false;
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpFormatMemoryEnc(m_doc, &text, &length, "utf-8", 1);
    if (!text || length <= 0) {
        xmlFree(text);
        KSLog("the saved values could not be serialised");
        return false;
    }
    const std::vector<unsigned char> bytes =
        KSStoreFile::encipher(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)), m_key);
    xmlFree(text);

    bool ok = true;
    // Both files are attempted even when the first write fails; any failure makes the result
    // false.
    for (const std::string* path : {&m_storePath, &m_backupPath}) {
        if (!KSFileSystem::shared()->replaceFile(*path, bytes.data(), bytes.size())) {
            KSLog("cannot write %s", path->c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace kestrel
