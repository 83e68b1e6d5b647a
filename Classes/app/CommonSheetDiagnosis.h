#pragma once

#include <string>

namespace kestrel {
class KSSettings;
}

// Says why the common sprite sheet did not load, naming the file at fault
// and what is wrong with it: a missing resource folder, a settings file that
// is not JSON, a missing or malformed texture key, a texture key of the
// writable folder's settings that does not open the texture, or the sheet
// itself.
class CommonSheetDiagnosis {
public:
    CommonSheetDiagnosis(const kestrel::KSSettings& settings, std::string sheet, std::string texture);

    // The cause for the player; haveKey tells whether a texture key was set.
    std::string explain(bool haveKey) const;

private:
    std::string missingKey() const;
    std::string unreadableTexture() const;
    // True when the texture's container opens with the key.
    bool opensWith(const uint32_t key[4]) const;

    const kestrel::KSSettings& m_settings;
    std::string m_sheet;
    std::string m_texture;
    std::string m_folder;
};
