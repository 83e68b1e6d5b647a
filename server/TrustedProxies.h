#pragma once

#include <string>
#include <vector>

#include <httplib.h>

// The reverse proxies the operator runs in front of the server. A request
// from one of them names its client in X-Forwarded-For; the last entry is
// the one the proxy appended itself (the address its client connected
// from), while entries before it are whatever the client sent. A header
// from any other peer is ignored.
class TrustedProxies {
public:
    // Trusts a numeric IPv4 or IPv6 address; false when `address` is not one.
    bool add(const std::string& address);
    bool empty() const { return m_addresses.empty(); }
    bool trusts(const std::string& peer) const;

    // Whom a request from `peer` comes for: the forwarded address when the
    // peer is trusted and its header ends in a valid address, else the peer.
    std::string clientAddress(const std::string& peer, const httplib::Headers& headers) const;

    // The canonical text of a numeric address (an IPv4-mapped IPv6 address
    // as IPv4); empty when the text is not one.
    static std::string canonical(const std::string& text);

private:
    std::vector<std::string> m_addresses;  // canonical
};
