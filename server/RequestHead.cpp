/*
 * Reads an HTTP request head as its bytes arrive. take appends each byte to m_bytes, and at every
 * LF endLine judges the line that starts at m_lineStart. The first non-empty line goes to
 * readRequestLine, later ones to readHeaderLine, and the empty line to complete, which checks
 * framing, Host and method. Any failure calls refuse, and take then stops consuming, so the caller
 * learns how many bytes belonged to the head. Once a verdict exists, forLibrary or
 * refusedForLibrary writes a minimal head for the HTTP library.
 */
#include "RequestHead.h"

#include "HttpSyntax.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Printable ASCII without the space: the bytes of a request target.
bool isVisible(char c)
{
    // The cast makes bytes from 0x80 up compare as 128 to 255, so they fall outside the range.
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
}

bool named(const std::string& name, const char* wanted)
{
    // Case-insensitive, so "Close" or "100-Continue" match as well.
    return ::strcasecmp(name.c_str(), wanted) == 0;
}

bool isServed(const std::string& method)
{
    return method == "GET" || method == "HEAD" || method == "POST";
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

// More than a path and one query between its '?'s, doubled ones counting as
// one: readers part such a target differently.
bool hasSecondQuery(const std::string& target)
{
    size_t parts = 0;
    for (size_t at = 0; at < target.size();) {
        const size_t end = std::min(target.find('?', at), target.size());
        parts += end > at ? 1 : 0;
        at = end + 1;
    }
    return parts > 2;
}

}  // namespace

size_t RequestHead::take(const char* data, size_t size)
{
    size_t taken = 0;
    // Stopping at the verdict leaves any bytes after the head, such as the body, with the caller.
    while (taken < size && m_verdict == Verdict::Incomplete) {
        const char byte = data[taken++];
        m_bytes += byte;
        // Each bound leaves room for the LF that would end the line.
        if (byte == '\n')
            endLine();
        else if (!m_requestLineRead && m_bytes.size() - m_lineStart >= kMaxRequestLineBytes)
            refuse(414);
        else if (m_bytes.size() >= kMaxBytes)
            refuse(431);
    }
    return taken;
}

bool RequestHead::closeRequested() const
{
    // HTTP/1.1 with "Connection: Keep-Alive, close" gives true, and HTTP/1.0 with "Connection:
    // keep-alive" gives false.
    return hasConnectionOption("close") || (m_version == "HTTP/1.0" && !hasConnectionOption("keep-alive"));
}

bool RequestHead::expectsContinue() const
{
    // Only the first Expect line is consulted.
    const auto expect = m_headers.find("Expect");
    return m_version == "HTTP/1.1" && expect != m_headers.end() && named(expect->second, "100-continue");
}

bool RequestHead::hasConnectionOption(const char* option) const
{
    const auto lines = m_headers.equal_range("Connection");
    for (auto line = lines.first; line != lines.second; ++line) {
        const std::string& value = line->second;
        // Using <= also tests the empty element after a trailing comma, and an empty value is
        // tested once.
        for (size_t at = 0; at <= value.size();) {
            const size_t comma = std::min(value.find(',', at), value.size());
            if (named(HttpSyntax::trimmed(value.substr(at, comma - at)), option))
                return true;
            at = comma + 1;
        }
    }
    return false;
}

std::string RequestHead::forLibrary(size_t bodySize) const
{
    // Only the request line and a Content-Length are written. A zero bodySize writes no
    // Content-Length.
    std::string head = m_method + ' ' + m_target + ' ' + m_version + "\r\n";
    if (bodySize > 0)
        head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
    return head + "\r\n";
}

std::string RequestHead::refusedForLibrary() const
{
    return std::string(m_method == "HEAD" ? "HEAD" : "GET") + " / HTTP/1.1\r\n\r\n";
}

void RequestHead::endLine()
{
    // The next line starts after this LF whatever the verdict on this one.
    const std::string line = m_bytes.substr(m_lineStart);
    m_lineStart = m_bytes.size();
    // Skipped lines still count toward kMaxBytes through m_bytes.
    if (!m_requestLineRead && line == "\r\n")
        return;  // an empty line before the request line
    // CR LF ends every line, and a CR nothing else: a reader that splits
    // lines at a bare LF or CR would see other lines.
    const size_t cr = line.find('\r');
    // The first CR must be the second-to-last byte: "a\rb\r\n" has cr 1, not 3, and a bare "\n" is
    // too short, so both get 400.
    if (line.size() < 2 || cr != line.size() - 2) {
        refuse(400);
        return;
    }
    const std::string text = line.substr(0, cr);
    if (!m_requestLineRead) {
        // Set before parsing, so a malformed request line is not read again as a header.
        m_requestLineRead = true;
        if (!readRequestLine(text))
            refuse(400);
    } else if (text.empty()) {
        complete();
    } else if (!readHeaderLine(text)) {
        refuse(400);
    }
}

bool RequestHead::readRequestLine(const std::string& line)
{
    // The version is everything after the second space, so "GET / HTTP/1.1 x" fails on version,
    // and a double space leaves an empty target.
    const size_t firstSpace = line.find(' ');
    const size_t secondSpace = firstSpace == std::string::npos ? firstSpace : line.find(' ', firstSpace + 1);
    if (secondSpace == std::string::npos)
        return false;
    const std::string method = line.substr(0, firstSpace);
    const std::string target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    if (!HttpSyntax::isToken(method) || target.empty() || !std::all_of(target.begin(), target.end(), isVisible))
        return false;
    // Kept even when the rest fails, for the refusal's access line.
    m_method = method;
    m_target = originForm(target);
    m_version = line.substr(secondSpace + 1);
    // The query check runs on the origin form.
    return (m_version == "HTTP/1.1" || m_version == "HTTP/1.0") && !hasSecondQuery(m_target);
}

bool RequestHead::readHeaderLine(const std::string& line)
{
    std::string name;
    std::string value;
    if (!HttpSyntax::readFieldLine(line, name, value))
        return false;
    // A multimap keeps duplicate names, which lets complete count Host lines.
    m_headers.emplace(name, value);
    return true;
}

void RequestHead::complete()
{
    m_body = RequestBodyFraming(m_headers, m_maxBodyBytes);
    const size_t hosts = m_headers.count("Host");
    const auto host = m_headers.find("Host");
    // For example, HTTP/1.0 without Host passes, while HTTP/1.1 with two Host lines gets 400. A
    // malformed head is refused before an unknown coding (501), which is refused before the method
    // check.
    const bool sure = m_body.state() != RequestBodyFraming::State::Broken &&
                      (m_version == "HTTP/1.1" ? hosts == 1 : hosts <= 1) &&
                      (host == m_headers.end() || HttpSyntax::isHostValue(host->second)) &&
                      !(m_version == "HTTP/1.0" && m_headers.count("Transfer-Encoding") > 0);
    if (!sure)
        refuse(400);
    else if (m_body.state() == RequestBodyFraming::State::CodingUnknown)
        refuse(501);
    else if (!isServed(m_method))
        refuse(HttpSyntax::isStandardMethod(m_method) ? 405 : 501);
    else
        m_verdict = Verdict::Complete;
}

void RequestHead::refuse(int status)
{
    // Only the verdict and status change; take sees the verdict and stops.
    m_verdict = Verdict::Refused;
    m_refusalStatus = status;
}
