#include "weibo/UrlEscape.h"

// Works byte by byte, so each byte of a multibyte UTF-8 character becomes its own %XX.
std::string UrlEscape::encode(const std::string& value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // The cast to unsigned keeps bytes above 127 in the range of kDigits: 0xE4 gives "%E4".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0x0f]);
        }
    }
    return out;
}
