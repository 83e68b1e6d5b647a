#pragma once

#include <map>
#include <string>

// Small readings of address texts. Addresses can carry codes and tokens in
// their query: logs show schemeAndHost only.
class UrlText {
public:
    // The scheme in lower case ("" without "://").
    static std::string scheme(const std::string& url);
    // "scheme://host[:port]" without any "user:password@" ("(no scheme)"
    // without "://").
    static std::string schemeAndHost(const std::string& url);
    // The query's name=value pairs, percent- and plus-decoded; a repeated
    // name keeps its first value. The fragment is not part of the query.
    static std::map<std::string, std::string> query(const std::string& url);
    static std::string percentDecode(const std::string& text);
};
