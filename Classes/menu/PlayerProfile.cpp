/*
 * Builds the file paths of a player's picture and profile inside a given folder, and reads the
 * display name stored in the profile. The constructor checks the user id once and keeps the result
 * in m_safe. Both picturePath and readName refuse to build a path when that flag is false, so only
 * an id of 1 to 20 digits ever becomes part of a file name.
 */
#include "menu/PlayerProfile.h"

#include "platform/BridgeFunctions.h"
#include "platform/MicroblogAccount.h"

#include <json/json.h>

#include <memory>
#include <utility>

namespace {

constexpr std::size_t kLongestId = 20;

} // namespace

PlayerProfile::PlayerProfile(std::string folder, std::string uid)
    : m_folder(std::move(folder)), m_uid(std::move(uid)), m_safe(isSafeId(m_uid))
{
}

bool PlayerProfile::isSafeId(const std::string& uid)
{
    // "12345" passes; an empty id, a 21-digit id or "12a" fails.
    if (uid.empty() || uid.size() > kLongestId)
        return false;
    for (char c : uid)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string PlayerProfile::picturePath() const
{
    return m_safe ? m_folder + "head/" + m_uid + ".jpg" : std::string();
}

bool PlayerProfile::readName(MicroblogAccount* account, int columns, std::string& name) const
{
    std::string json;
    // The profile is read through the account rather than opened directly; a missing account
    // counts as no profile.
    if (!m_safe || !account || !account->readFile(m_folder + "head/" + m_uid + ".dat", json))
        return false;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors) || !root.isObject() ||
        !root["name"].isString())
        return false;
    // The name is cut by truncateToDisplayWidth to the given number of columns.
    name = truncateToDisplayWidth(root["name"].asString().c_str(), columns);
    return true;
}
