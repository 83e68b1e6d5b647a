/*
 * Small ASCII-only checks for request heads: token characters and tokens, control bytes, trimming
 * of blanks, splitting a field line into name and value, validating a Host value, and recognizing
 * the nine standard methods. readFieldLine is built from isToken, trimmed and isControl, and
 * isHostValue from the host-name helpers in the anonymous namespace.
 */
#include "HttpSyntax.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// ASCII alone, whatever the locale.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved and sub-delims of RFC 3986: what a host name holds besides escapes.
bool isHostNameChar(char c)
{
    // As in isTokenChar, NUL is ruled out first because strchr would match the terminator.
    return isLetterOrDigit(c) || (c != '\0' && std::strchr("-._~!$&'()*+,;=", c) != nullptr);
}

// A reg-name or IPv4 address: host-name characters and %XX escapes, possibly none.
bool isHostName(const std::string& text)
{
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%') {
            // A '%' needs two hex digits after it: in "%41" (size 3, at 0) the test at + 2 >= 3
            // fails and the escape is read, while "%4" is rejected.
            if (at + 2 >= text.size() || !isHexDigit(text[at + 1]) || !isHexDigit(text[at + 2]))
                return false;
            // Skips the two digits; the loop's ++at then moves past the escape.
            at += 2;
        } else if (!isHostNameChar(text[at])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HttpSyntax::isTokenChar(char c)
{
    // strchr finds the terminating NUL too.
    return isLetterOrDigit(c) || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool HttpSyntax::isToken(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool HttpSyntax::isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // The tab is left out so that field values may hold tabs; DEL counts as a control byte.
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
}

std::string HttpSyntax::trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool HttpSyntax::readFieldLine(const std::string& line, std::string& name, std::string& value)
{
    const size_t colon = line.find(':');
    // A colon at position 0 gives an empty name, which isToken rejects, and "Host : x" fails
    // because the space is no token character.
    if (colon == std::string::npos || !isToken(line.substr(0, colon)))
        return false;
    value = trimmed(line.substr(colon + 1));
    if (std::any_of(value.begin(), value.end(), isControl))
        return false;
    name = line.substr(0, colon);
    return true;
}

bool HttpSyntax::isHostValue(const std::string& value)
{
    size_t portAt = 0;
    if (!value.empty() && value[0] == '[') {
        // An IP literal: its colons are inside the brackets.
        const size_t close = value.find(']');
        // close == 1 rejects "[]"; inside the brackets only colons and host-name characters are
        // allowed.
        if (close == std::string::npos || close == 1 ||
            !std::all_of(value.begin() + 1, value.begin() + static_cast<std::ptrdiff_t>(close),
                         [](char c) { return c == ':' || isHostNameChar(c); }))
            return false;
        portAt = close + 1;
    } else {
        // Without a colon find gives npos and the whole value is the host name; in "example:80"
        // portAt is 7.
        portAt = std::min(value.find(':'), value.size());
        if (!isHostName(value.substr(0, portAt)))
            return false;
    }
    if (portAt == value.size())
        return true;
    // The byte after the host must be a colon, and an empty port passes, so "host:" is accepted:
    // all_of over no digits is true.
    return value[portAt] == ':' && std::all_of(value.begin() + static_cast<std::ptrdiff_t>(portAt) + 1, value.end(), isDigit);
}

bool HttpSyntax::isStandardMethod(const std::string& method)
{
    static const std::set<std::string> kMethods{"GET",     "HEAD",    "POST",  "PUT",  "DELETE",
                                                "CONNECT", "OPTIONS", "TRACE", "PATCH"};
    return kMethods.count(method) > 0;
}
