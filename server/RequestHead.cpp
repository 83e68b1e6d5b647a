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

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool named(const std::string& name, const char* wanted)
{
    return ::strcasecmp(name.c_str(), wanted) == 0;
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

std::string RequestHead::forReader() const
{
    if (m_verdict == Verdict::Complete)
        return m_reader;
    return m_bytes.substr(0, std::min(m_requestLineEnd, m_bytes.size()));
}

void RequestHead::endLine()
{
    const std::string line = m_bytes.substr(m_lineStart);
    m_lineStart = m_bytes.size();
    // CR LF ends every line, and a CR nothing else: a reader that splits
    // lines at a bare LF or CR would see other lines.
    const size_t cr = line.find('\r');
    if (line.size() < 2 || cr != line.size() - 2) {
        m_verdict = Verdict::Malformed;
        return;
    }
    if (m_requestLineEnd == std::string::npos) {
        // The library reads the request line as strictly as it reads anything.
        m_requestLineEnd = m_bytes.size();
        m_reader = m_bytes;
        return;
    }
    const std::string text = line.substr(0, cr);
    if (text.empty()) {
        complete();
        return;
    }
    if (!headerLineIsStrict(text)) {
        m_verdict = Verdict::Malformed;
        return;
    }
    if (!named(text.substr(0, text.find(':')), "Range"))
        m_reader += line;
}

bool RequestHead::headerLineIsStrict(const std::string& line)
{
    // A folded line starts with a blank, which no name holds; nor does a
    // name end in one before its colon.
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), isTokenChar))
        return false;
    size_t begin = colon + 1;
    size_t end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    const std::string name = line.substr(0, colon);
    const std::string value = line.substr(begin, end - begin);
    if (std::any_of(value.begin(), value.end(), isControl))
        return false;
    // The library drops a header with an empty value and reads a length
    // with a sign or an escape as a number.
    if (named(name, "Content-Length")) {
        if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        m_framingHeaders.emplace(name, value);
    } else if (named(name, "Transfer-Encoding")) {
        if (value.empty())
            return false;
        m_framingHeaders.emplace(name, value);
    }
    return true;
}

void RequestHead::complete()
{
    m_reader += "\r\n";
    m_body = RequestBodyFraming(m_framingHeaders);
    m_verdict = m_body.state() == RequestBodyFraming::State::Broken ? Verdict::Malformed : Verdict::Complete;
}
