#pragma once

#include <string>

class MicroblogAccount;

// The player's microblog picture and profile as the centre stores them in
// the writable folder ("head/<uid>.jpg" and "head/<uid>.dat"). The user id
// names files, so only plain digit ids are used.
class PlayerProfile {
public:
    PlayerProfile(std::string folder, std::string uid);

    // 1..20 digits: an id that cannot leave the picture folder.
    static bool isSafeId(const std::string& uid);

    bool safe() const { return m_safe; }
    // The picture's path; empty for an unsafe id.
    std::string picturePath() const;
    // The profile's "name" cut to that many display columns; false when the
    // profile is missing, unreadable or names no one.
    bool readName(MicroblogAccount* account, int columns, std::string& name) const;

private:
    std::string m_folder;
    std::string m_uid;
    bool m_safe;
};
