/*
 * Reads pieces of an address text without a full URL parser. scheme and schemeAndHost both look
 * for the first "://". query takes the text between the first "?" and the next "#", splits it on
 * "&" and "=", and decodes each name and value with percentDecode.
 */
#include "platform/UrlText.h"

#include <algorithm>
#include <cctype>

std::string UrlText::scheme(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return std::string();
    std::string lower;
    for (size_t i = 0; i < colon; ++i)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    return lower;
}

std::string UrlText::schemeAndHost(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return "(no scheme)";
    const size_t start = colon + 3;
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    // A "user:password@" part of the authority never reaches a log.
    const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    const size_t host = at != std::string::npos && at >= start ? at + 1 : start;
    return url.substr(0, start) + url.substr(host, end - host);
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string UrlText::percentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // The two digits combine as high * 16 + low: "%41" yields character 65.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::map<std::string, std::string> UrlText::query(const std::string& url)
{
    std::map<std::string, std::string> pairs;
    const size_t mark = url.find('?');
    if (mark == std::string::npos)
        return pairs;
    const size_t end = url.find('#', mark);
    const std::string text = url.substr(mark + 1, end == std::string::npos ? std::string::npos : end - mark - 1);
    size_t start = 0;
    // The <= lets an empty last piece after a trailing "&" be read, and its empty name is then
    // skipped: "a=1&&b" gives a with "1" and b with "".
    while (start <= text.size()) {
        size_t amp = text.find('&', start);
        if (amp == std::string::npos)
            amp = text.size();
        const std::string pair = text.substr(start, amp - start);
        const size_t equals = pair.find('=');
        const std::string name = percentDecode(pair.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : percentDecode(pair.substr(equals + 1));
        // emplace leaves a name that is already present alone, so "a=1&a=2" keeps "1".
        if (!name.empty())
            pairs.emplace(name, value);
        start = amp + 1;
    }
    return pairs;
}
