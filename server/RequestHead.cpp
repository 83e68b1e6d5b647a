#include "RequestHead.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

bool isTokenChar(char c)
{
    // strchr finds the terminating NUL too.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// Control bytes other than the tab, NUL included.
bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
}

// Printable ASCII without the space: the bytes of a request target.
bool isVisible(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool named(const std::string& name, const char* wanted)
{
    return ::strcasecmp(name.c_str(), wanted) == 0;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The path and query of a target in absolute form ("http://host/path?q"),
// or the target as it stands.
std::string originForm(const std::string& target)
{
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        if (target.size() < length || ::strncasecmp(target.c_str(), scheme, length) != 0)
            continue;
        const size_t pathAt = target.find_first_of("/?", length);
        if (pathAt == std::string::npos)
            return "/";
        return (target[pathAt] == '?' ? "/" : "") + target.substr(pathAt);
    }
    return target;
}

}  // namespace

size_t RequestHead::take(const char* data, size_t size)
{
    size_t taken = 0;
    while (taken < size && m_verdict == Verdict::Incomplete) {
        const char byte = data[taken++];
        m_bytes += byte;
        if (byte == '\n')
            endLine();
        else if (m_bytes.size() >= kMaxBytes)
            m_verdict = Verdict::Malformed;
    }
    return taken;
}

bool RequestHead::closeRequested() const
{
    return hasConnectionOption("close") || (m_version == "HTTP/1.0" && !hasConnectionOption("keep-alive"));
}

bool RequestHead::expectsContinue() const
{
    const auto expect = m_headers.find("Expect");
    return m_version == "HTTP/1.1" && expect != m_headers.end() && named(expect->second, "100-continue");
}

bool RequestHead::hasConnectionOption(const char* option) const
{
    const auto lines = m_headers.equal_range("Connection");
    for (auto line = lines.first; line != lines.second; ++line) {
        const std::string& value = line->second;
        for (size_t at = 0; at <= value.size();) {
            const size_t comma = std::min(value.find(',', at), value.size());
            if (named(trimmed(value.substr(at, comma - at)), option))
                return true;
            at = comma + 1;
        }
    }
    return false;
}

std::string RequestHead::requestLineAsSent() const
{
    size_t start = m_requestLineStart;
    if (start == std::string::npos) {
        start = 0;
        while (m_bytes.compare(start, 2, "\r\n") == 0)
            start += 2;
    }
    return m_bytes.substr(start, std::min(m_requestLineEnd, m_bytes.size()) - start);
}

std::string RequestHead::forLibrary(size_t bodySize) const
{
    std::string head = m_method + ' ' + m_target + ' ' + m_version + "\r\n";
    if (bodySize > 0)
        head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
    return head + "\r\n";
}

void RequestHead::endLine()
{
    const std::string line = m_bytes.substr(m_lineStart);
    const bool requestLine = m_requestLineStart == std::string::npos;
    if (requestLine && line == "\r\n") {
        m_lineStart = m_bytes.size();
        return;  // an empty line before the request line
    }
    if (requestLine) {
        m_requestLineStart = m_lineStart;
        m_requestLineEnd = m_bytes.size();
    }
    m_lineStart = m_bytes.size();
    // CR LF ends every line, and a CR nothing else: a reader that splits
    // lines at a bare LF or CR would see other lines.
    const size_t cr = line.find('\r');
    if (line.size() < 2 || cr != line.size() - 2) {
        m_verdict = Verdict::Malformed;
        return;
    }
    const std::string text = line.substr(0, cr);
    if (requestLine) {
        if (!readRequestLine(text))
            m_verdict = Verdict::Malformed;
    } else if (text.empty()) {
        complete();
    } else if (!headerLineIsStrict(text)) {
        m_verdict = Verdict::Malformed;
    }
}

bool RequestHead::readRequestLine(const std::string& line)
{
    const size_t firstSpace = line.find(' ');
    const size_t secondSpace = firstSpace == std::string::npos ? firstSpace : line.find(' ', firstSpace + 1);
    if (secondSpace == std::string::npos || firstSpace == 0)
        return false;
    m_method = line.substr(0, firstSpace);
    const std::string target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    m_version = line.substr(secondSpace + 1);
    if (!std::all_of(m_method.begin(), m_method.end(), isTokenChar) || target.empty() ||
        !std::all_of(target.begin(), target.end(), isVisible) ||
        (m_version != "HTTP/1.1" && m_version != "HTTP/1.0"))
        return false;
    m_target = originForm(target);
    return true;
}

bool RequestHead::headerLineIsStrict(const std::string& line)
{
    // A folded line starts with a blank, which no name holds; nor does a
    // name end in one before its colon.
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), isTokenChar))
        return false;
    const std::string value = trimmed(line.substr(colon + 1));
    if (std::any_of(value.begin(), value.end(), isControl))
        return false;
    m_headers.emplace(line.substr(0, colon), value);
    return true;
}

void RequestHead::complete()
{
    m_body = RequestBodyFraming(m_headers);
    const size_t hosts = m_headers.count("Host");
    const bool sure = m_body.state() != RequestBodyFraming::State::Broken &&
                      (m_version == "HTTP/1.1" ? hosts == 1 : hosts <= 1) &&
                      !(m_version == "HTTP/1.0" && m_headers.count("Transfer-Encoding") > 0);
    m_verdict = sure ? Verdict::Complete : Verdict::Malformed;
}
