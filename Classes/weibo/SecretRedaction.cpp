/*
 * Scans the text once, copying it to the output, and replaces the value after each whole secret
 * name followed by '=' or ':' with "***".
 */
#include "weibo/SecretRedaction.h"

#include <cctype>

namespace {

const char* const kSecretNames[] = {"access_token", "code", "client_secret", "refresh_token", "openkey"};

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The end of a value that starts at pos: form values end at a separator,
// JSON strings at their closing quote, JSON numbers at a separator.
size_t valueEnd(const std::string& text, size_t pos, bool quoted)
{
    if (quoted) {
        for (size_t i = pos; i < text.size(); ++i) {
            // A backslash skips the next character, so an escaped quote does not end the value; an
            // unclosed string runs to the end of the text.
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                return i;
        }
        return text.size();
    }
    const size_t end = text.find_first_of("&#\"' \t\r\n,}]", pos);
    return end == std::string::npos ? text.size() : end;
}

} // namespace

std::string SecretRedaction::redact(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // A match can only start at a name's first character, so "error_code" is read whole and
        // never matches "code".
        if (isNameChar(text[i]) && (i == 0 || !isNameChar(text[i - 1]))) {
            size_t nameEnd = i;
            while (nameEnd < text.size() && isNameChar(text[nameEnd]))
                ++nameEnd;
            const std::string name = text.substr(i, nameEnd - i);
            bool secret = false;
            for (const char* candidate : kSecretNames)
                secret = secret || name == candidate;
            if (secret) {
                size_t pos = nameEnd;
                // Skips a JSON key's closing quote, so "\"code\":" is found just like "code=".
                if (pos < text.size() && text[pos] == '"')
                    ++pos;
                while (pos < text.size() && text[pos] == ' ')
                    ++pos;
                if (pos < text.size() && (text[pos] == '=' || text[pos] == ':')) {
                    ++pos;
                    while (pos < text.size() && text[pos] == ' ')
                        ++pos;
                    const bool quoted = pos < text.size() && text[pos] == '"';
                    const size_t start = quoted ? pos + 1 : pos;
                    const size_t end = valueEnd(text, start, quoted);
                    // Keeps the name, separator and any opening quote: "a=1&code=xyz&b" becomes
                    // "a=1&code=***&b", and the scan resumes at the '&' that valueEnd found.
                    out += text.substr(i, start - i) + "***";
                    i = end;
                    replaced = true;
                }
            }
            // A plain name, or a secret name with no separator after it, is copied whole, so its
            // inner letters are not tested again.
            if (!replaced) {
                out += name;
                i = nameEnd;
                continue;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}
