#include "RequestBodyFraming.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <strings.h>

namespace {

// A chunk larger than this is taken as an attack on the size arithmetic.
constexpr uint64_t kMaxChunkSize = uint64_t{1} << 40;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// 1 to 19 decimal digits and nothing else.
bool readLength(const std::string& text, uint64_t& length)
{
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    length = std::stoull(text);
    return true;
}

}  // namespace

RequestBodyFraming::RequestBodyFraming(const httplib::Headers& headers)
{
    const size_t codings = headers.count("Transfer-Encoding");
    const size_t lengths = headers.count("Content-Length");
    if (codings > 0) {
        const bool chunked = codings == 1 && lengths == 0 &&
                             ::strcasecmp(headers.find("Transfer-Encoding")->second.c_str(), "chunked") == 0;
        m_state = chunked ? State::Open : State::Broken;
        m_part = Part::Size;
    } else if (lengths > 0) {
        if (lengths > 1 || !readLength(headers.find("Content-Length")->second, m_left))
            m_state = State::Broken;
        else
            m_state = m_left > 0 ? State::Open : State::Ended;
    }
}

size_t RequestBodyFraming::take(const char* data, size_t size, std::string& content)
{
    size_t at = 0;
    while (at < size && m_state == State::Open) {
        if (m_part == Part::Length || m_part == Part::Data) {
            const size_t taken = static_cast<size_t>(std::min<uint64_t>(m_left, size - at));
            content.append(data + at, taken);
            at += taken;
            m_left -= taken;
            if (m_left == 0) {
                if (m_part == Part::Length)
                    m_state = State::Ended;
                else
                    m_part = Part::DataCr;
            }
        } else if (!takeChunkByte(data[at++])) {
            m_state = State::Broken;
        }
    }
    return at;
}

bool RequestBodyFraming::expect(char byte, char wanted, Part next)
{
    m_part = next;
    return byte == wanted;
}

bool RequestBodyFraming::takeChunkByte(char byte)
{
    switch (m_part) {
    case Part::Size:
        if (const int digit = hexDigit(byte); digit >= 0) {
            m_left = m_left * 16 + static_cast<uint64_t>(digit);
            m_sizeDigits = true;
            return m_left <= kMaxChunkSize;
        }
        if (!m_sizeDigits)
            return false;
        if (byte == ';' || byte == ' ' || byte == '\t')
            m_part = Part::Extension;
        else if (byte == '\r')
            m_part = Part::SizeEnd;
        else
            return false;
        return true;
    case Part::Extension:
        if (byte == '\r')
            m_part = Part::SizeEnd;
        return byte != '\n';
    case Part::SizeEnd:
        m_sizeDigits = false;
        return expect(byte, '\n', m_left > 0 ? Part::Data : Part::TrailerStart);
    case Part::DataCr:
        return expect(byte, '\r', Part::DataLf);
    case Part::DataLf:
        return expect(byte, '\n', Part::Size);
    case Part::TrailerStart:
        m_trailerColon = false;
        m_part = byte == '\r' ? Part::LastLf : Part::Trailer;
        return byte != '\n' && byte != ':';
    case Part::Trailer:
        if (byte == '\r') {
            m_part = Part::TrailerEnd;
            return m_trailerColon;
        }
        m_trailerColon = m_trailerColon || byte == ':';
        return byte != '\n';
    case Part::TrailerEnd:
        return expect(byte, '\n', Part::TrailerStart);
    case Part::LastLf:
        m_state = State::Ended;
        return byte == '\n';
    case Part::Length:
    case Part::Data:
        break;
    }
    return false;
}
