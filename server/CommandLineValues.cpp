/*
 * Parses numbers with from_chars and splits listen addresses at the last colon, stripping IPv6
 * brackets.
 */
#include "CommandLineValues.h"

#include <charconv>

bool CommandLineValues::number(const std::string& text, int low, int high, int& value)
{
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    // stop != end rejects trailing text such as "80x"; from_chars also refuses a leading '+' or
    // space.
    if (text.empty() || error != std::errc() || stop != end || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool CommandLineValues::listenAddress(const std::string& text, std::string& host, int& port)
{
    // Example: "[::1]:8080" splits at its last colon into "::1" and 8080; ":80" is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string name = text.substr(0, colon);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (name.empty() || !number(text.substr(colon + 1), 0, 65535, port))
        return false;
    host = name;
    return true;
}
