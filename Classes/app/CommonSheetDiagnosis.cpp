/*
 * Builds a readable cause for a failed load of the common sheet by checking, in order, the
 * resource folder, the texture key, and the texture under an overriding key, and otherwise blaming
 * the sheet or its texture. It keeps a reference to the settings, which must outlive it. Trying a
 * key changes the global texture key, so unreadableTexture puts the key in effect back after its
 * trials.
 */
#include "app/CommonSheetDiagnosis.h"

#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "support/KSSettings.h"
#include "support/ZipUtils.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

using namespace kestrel;

CommonSheetDiagnosis::CommonSheetDiagnosis(const KSSettings& settings, std::string sheet, std::string texture)
    : m_settings(settings), m_sheet(std::move(sheet)), m_texture(std::move(texture)),
      m_folder(KSAppFolders::resourceFolder())
{
}

std::string CommonSheetDiagnosis::explain(bool haveKey) const
{
    // Checked first, since every file named later lies in this folder.
    if (!KSFileSystem::shared()->isDirectory(m_folder))
        return "the resource folder " + m_folder + " does not exist";
    if (!haveKey)
        return missingKey() + ", so " + m_texture + " cannot be read";
    const std::string cause = unreadableTexture();
    if (!cause.empty())
        return cause;
    return m_sheet + " or its texture is missing or damaged in the resource folder " + m_folder;
}

std::string CommonSheetDiagnosis::missingKey() const
{
    const char* setting = ZipUtils::kTextureKeySetting;
    // haveKey was false yet the setting exists, so its value could not be parsed.
    if (m_settings.has(setting))
        return "the texture key \"" + std::string(setting) + "\" in " + m_settings.sourceOf(setting) +
               " is malformed (four 32-bit numbers are needed)";
    std::string cause;
    // Each damaged settings file is named, joined by semicolons.
    for (const KSSettings::Damage& damage : m_settings.damagedFiles())
        cause += (cause.empty() ? "the settings file " : "; the settings file ") + damage.path + " is " + damage.reason;
    if (!cause.empty())
        return cause;
    std::string read;
    for (const std::string& path : m_settings.readFiles())
        read += (read.empty() ? "" : ", ") + path;
    // No settings file was read at all; the expected path is the resource folder plus the settings
    // file name.
    if (read.empty())
        return "no settings file was found (" + m_folder + KSSettings::kFileName + ")";
    return "no texture key \"" + std::string(setting) + "\" is set in " + read;
}

// A key set over the resource folder's own: when the texture does not open
// with it but opens with the resource folder's, the key is at fault.
std::string CommonSheetDiagnosis::unreadableTexture() const
{
    const char* setting = ZipUtils::kTextureKeySetting;
    const std::string source = m_settings.sourceOf(setting);
    const std::string resourceSettings = m_folder + KSSettings::kFileName;
    uint32_t key[4];
    // No cause when the key is unset, comes from the resource folder's own settings, cannot be
    // read, or opens the texture; the trial in opensWith runs only for a key from another file.
    if (source.empty() || source == resourceSettings || !m_settings.getKey128(setting, key) || opensWith(key))
        return std::string();
    KSSettings shipped;
    uint32_t shippedKey[4];
    // The resource folder's settings load into a separate object, so the shared settings stay as
    // they are.
    const bool shippedOpens = shipped.loadFiles({resourceSettings}) && shipped.getKey128(setting, shippedKey) &&
                              opensWith(shippedKey);
    // The texture cipher is global: the key in effect goes back.
    ZipUtils::ksSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    // If the shipped key opens the texture the overriding key is blamed; otherwise either the key
    // or the texture may be at fault.
    if (shippedOpens)
        return "the texture key \"" + std::string(setting) + "\" in " + source + " is wrong: it does not open " +
               m_texture + ", which the key in " + resourceSettings + " opens";
    return m_texture + " in the resource folder " + m_folder + " does not open with the texture key in " + source +
           ": the key is wrong or the texture damaged";
}

bool CommonSheetDiagnosis::opensWith(const uint32_t key[4]) const
{
    // Leaves the global key set to this one; a caller trying several keys must restore it.
    ZipUtils::ksSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    unsigned char* bytes = nullptr;
    const int length = ZipUtils::ksInflateKSZFile(m_texture.c_str(), &bytes);
    std::free(bytes);
    // Any positive inflated length counts as opened; the buffer is freed at once, and freeing null
    // when nothing was read is allowed.
    return length > 0;
}
