/*
 * Loads a copied store file into a private map of key to text, and answers typed reads from it
 * with the shared store's rules: atoi and atof read the leading number, and only "true" is true.
 * open must succeed before any read returns more than its default. A failed open leaves the map as
 * it was before the call.
 */
#include "save/CopySaveReader.h"

#include "support/KSSettings.h"
#include "support/KSStoreFile.h"
#include "support/KSUserDefault.h"

#include <cstdlib>
#include <fstream>

bool CopySaveReader::open(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    // Empty files, files over kMaxCopySize (4 MiB) and files whose size is not a multiple of four
    // bytes are refused before the key is fetched.
    if (size <= 0 || size > kMaxCopySize || size % 4 != 0)
        return false;
    // The stream was needed only for the size; readEntries works from the path.
    file.close();

    uint32_t key[4];
    if (!kestrel::KSSettings::shared()->getKey128(kestrel::KSUserDefault::kStoreKeySetting, key))
        return false;
    kestrel::KSStoreFile::Entries entries;
    if (!kestrel::KSStoreFile::readEntries(path, key, entries))
        return false;
    m_values.clear();
    for (const auto& entry : entries)
        m_values.emplace(entry.first, entry.second); // the first of a repeated key wins, as in the store
    return true;
}

const std::string* CopySaveReader::find(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    auto found = m_values.find(key);
    return found != m_values.end() ? &found->second : nullptr;
}

int CopySaveReader::getInt(const char* key, int defaultValue)
{
    const std::string* text = find(key);
    // A key that is present with non-numeric text reads as 0, not as the default.
    return text != nullptr ? std::atoi(text->c_str()) : defaultValue;
}

bool CopySaveReader::getBool(const char* key, bool defaultValue)
{
    const std::string* text = find(key);
    return text != nullptr ? *text == "true" : defaultValue;
}

double CopySaveReader::getDouble(const char* key, double defaultValue)
{
    const std::string* text = find(key);
    return text != nullptr ? std::atof(text->c_str()) : defaultValue;
}
