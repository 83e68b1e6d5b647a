#pragma once

#include <string>

namespace kestrel {
class KSDictionary;
class KSTexture2D;
} // namespace kestrel

// The cross-promotion sheet downloaded into the writable folder. The pair of
// files is fetched under temporary names and replaces the current pair only
// when both arrived; the sheet's own texture name is ignored (the texture is
// always the fixed sibling file). Only the page's frames ("01.png".."09.png")
// that fit the texture and that no other sheet holds are added, and only
// those are removed again.
class PromotionSheet {
public:
    static constexpr const char* kPlist = "pic-hd.plist";
    static constexpr const char* kTexture = "pic-hd.pvr.ksz";
    static constexpr const char* kFreshSuffix = ".new";

    explicit PromotionSheet(const std::string& folder) : m_folder(folder) {}
    ~PromotionSheet();

    bool hasBothFiles() const;
    // Moves a completely fetched pair over the current one.
    void adoptFreshPair() const;
    // Starts both downloads into the temporary names (dropping stale ones).
    void fetch() const;
    // Loads the frames into the frame cache; false when the pair is missing,
    // unreadable or holds no usable frame.
    bool load();
    // Removes what load added.
    void unload();

    std::string plistPath() const { return m_folder + kPlist; }
    std::string texturePath() const { return m_folder + kTexture; }

private:
    std::string m_folder;
    kestrel::KSDictionary* m_frames = nullptr;
    kestrel::KSTexture2D* m_texture = nullptr;
};
