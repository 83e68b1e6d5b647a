/*
 * Normalizes numeric addresses so different spellings compare equal. add stores the canonical form
 * once, and trusts canonicalizes the peer before a linear search. clientAddress consults
 * X-Forwarded-For only for a trusted peer and takes that header's last entry, falling back to the
 * peer when the entry is not a valid address.
 */
#include "TrustedProxies.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kForwardedFor = "X-Forwarded-For";
// Longer than any numeric address, so a longer entry is refused unparsed.
constexpr size_t kMaxAddressLength = INET6_ADDRSTRLEN;

std::string trimmed(const std::string& text)
{
    // Trims spaces and tabs; all-blank text gives an empty string.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string TrustedProxies::canonical(const std::string& text)
{
    // Empty or overlong text is refused before parsing.
    if (text.empty() || text.size() > kMaxAddressLength)
        return {};
    char buffer[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    // IPv4 is tried first.
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return ::inet_ntop(AF_INET, &v4, buffer, sizeof buffer) ? buffer : "";
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return {};
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::copy(v6.s6_addr + 12, v6.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4));
        return ::inet_ntop(AF_INET, &v4, buffer, sizeof buffer) ? buffer : "";
    }
    // For example, "2001:DB8::0001" becomes "2001:db8::1".
    return ::inet_ntop(AF_INET6, &v6, buffer, sizeof buffer) ? buffer : "";
}

bool TrustedProxies::add(const std::string& address)
{
    const std::string text = canonical(address);
    if (text.empty())
        return false;
    // A duplicate after canonicalizing is not stored again, yet still counts as added.
    if (!trusts(text))
        m_addresses.push_back(text);
    return true;
}

bool TrustedProxies::trusts(const std::string& peer) const
{
    const std::string text = canonical(peer);
    return !text.empty() && std::find(m_addresses.begin(), m_addresses.end(), text) != m_addresses.end();
}

std::string TrustedProxies::clientAddress(const std::string& peer, const httplib::Headers& headers) const
{
    const auto lines = headers.equal_range(kForwardedFor);
    // In this case the peer is returned as given, not canonicalized.
    if (lines.first == lines.second || !trusts(peer))
        return peer;
    // Several header lines read as one list, in order: the last entry of the last line.
    const std::string& last = std::prev(lines.second)->second;
    const size_t comma = last.rfind(',');
    const std::string forwarded = canonical(trimmed(comma == std::string::npos ? last : last.substr(comma + 1)));
    return forwarded.empty() ? peer : forwarded;
}
