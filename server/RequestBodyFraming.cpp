/*
 * Frames a request body as a state machine fed byte ranges by take(). The constructor picks the
 * framing from the headers: none, a length, or chunked. take() copies content straight through,
 * while chunk coding goes byte by byte into lines handed to readChunkLine or readTrailerLine. Any
 * state but Open stops take().
 */
#include "RequestBodyFraming.h"

#include "HttpSyntax.h"

#include <algorithm>
#include <strings.h>

namespace {

// A chunk larger than this is taken as an attack on the size arithmetic.
constexpr uint64_t kMaxChunkSize = uint64_t{1} << 40;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// 1 to 19 decimal digits and nothing else.
bool readLength(const std::string& text, uint64_t& length)
{
    // Nineteen digits keep the value below 10^19, inside uint64_t, so stoull cannot throw; a sign,
    // blanks or "0x" fail the digit check.
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    length = std::stoull(text);
    return true;
}

// A quoted-string from `at` (at its opening quote), moving `at` past it.
bool skipQuoted(const std::string& text, size_t& at)
{
    // A backslash skips the byte after it, which may be a quote but not a control byte; the string
    // must close before the text ends.
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\' && ++at == text.size())
            return false;
        if (HttpSyntax::isControl(text[at]))
            return false;
    }
    return false;
}

void skipBlanks(const std::string& text, size_t& at)
{
    while (at < text.size() && HttpSyntax::isBlank(text[at]))
        ++at;
}

bool skipToken(const std::string& text, size_t& at)
{
    const size_t start = at;
    while (at < text.size() && HttpSyntax::isTokenChar(text[at]))
        ++at;
    return at > start;
}

// Chunk extensions from `at` to the end: *( BWS ";" BWS name [ BWS "=" BWS
// value ] ), a value being a token or a quoted string.
bool extensionsAreStrict(const std::string& text, size_t at)
{
    // Blanks are skipped only to reach a ';', so "5;a=b" passes, while "5;a=b " and "5;" fail.
    while (at < text.size()) {
        skipBlanks(text, at);
        if (at == text.size() || text[at++] != ';')
            return false;
        skipBlanks(text, at);
        if (!skipToken(text, at))
            return false;
        size_t afterName = at;  // blanks here belong to the next ';' unless '=' follows
        skipBlanks(text, afterName);
        if (afterName < text.size() && text[afterName] == '=') {
            at = afterName + 1;
            skipBlanks(text, at);
            const bool quoted = at < text.size() && text[at] == '"';
            if (!(quoted ? skipQuoted(text, at) : skipToken(text, at)))
                return false;
        }
    }
    return true;
}

}  // namespace

RequestBodyFraming::RequestBodyFraming(const httplib::Headers& headers, uint64_t maxContentBytes)
    : m_maxContent(maxContentBytes)
{
    // With neither header the state stays Ended, meaning no body; Transfer-Encoding together with
    // Content-Length is Broken.
    const size_t lengths = headers.count("Content-Length");
    if (headers.count("Transfer-Encoding") > 0) {
        m_part = Part::ChunkLine;
        if (lengths > 0)
            m_state = State::Broken;
        else
            readCodings(headers);
    } else if (lengths > 0) {
        // Several Content-Length lines are Broken even when they are equal; a zero length is Ended
        // before any byte.
        if (lengths > 1 || !readLength(headers.find("Content-Length")->second, m_left))
            m_state = State::Broken;
        else if (m_left > m_maxContent)
            m_state = State::TooLong;
        else
            m_state = m_left > 0 ? State::Open : State::Ended;
    }
}

void RequestBodyFraming::readCodings(const httplib::Headers& headers)
{
    size_t chunkedCount = 0;
    size_t others = 0;
    bool chunkedLast = false;
    const auto lines = headers.equal_range("Transfer-Encoding");
    for (auto line = lines.first; line != lines.second; ++line) {
        const std::string& list = line->second;
        // Going up to at == size gives the text after the last comma its turn: "gzip, chunked"
        // yields gzip, then chunked.
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            const std::string coding = HttpSyntax::trimmed(list.substr(at, comma - at));
            if (!HttpSyntax::isToken(coding)) {
                m_state = State::Broken;
                return;
            }
            // Only the last coding's test is kept: "chunked, gzip" is Broken, and "gzip, chunked"
            // is CodingUnknown.
            chunkedLast = ::strcasecmp(coding.c_str(), "chunked") == 0;
            (chunkedLast ? chunkedCount : others) += 1;
            at = comma + 1;
        }
    }
    // Without chunked last, once, no reader can tell where the body ends.
    if (!chunkedLast || chunkedCount > 1)
        m_state = State::Broken;
    else
        m_state = others > 0 ? State::CodingUnknown : State::Open;
}

size_t RequestBodyFraming::take(const char* data, size_t size, std::string& content)
{
    size_t at = 0;
    while (at < size && m_state == State::Open) {
        if (m_part == Part::Length || m_part == Part::Data) {
            // With 5 bytes left and 12 given, 5 are copied; after a chunk the other 7 go through
            // the coding, and after a length they are left to the caller.
            const size_t taken = static_cast<size_t>(std::min<uint64_t>(m_left, size - at));
            content.append(data + at, taken);
            at += taken;
            m_left -= taken;
            m_contentTaken += taken;
            if (m_left == 0) {
                if (m_part == Part::Length)
                    m_state = State::Ended;
                else
                    m_part = Part::DataEnd;
            }
        } else if (!takeCodingByte(data[at++])) {
            m_state = State::Broken;
        }
    }
    return at;
}

bool RequestBodyFraming::takeCodingByte(char byte)
{
    m_line += byte;
    // The counter spans the whole body, so many small chunks cannot add up to unbounded coding.
    if (++m_codingBytes > kMaxCodingBytes)
        return false;
    if (byte != '\n') {
        // Data ends in CR LF alone; a chunk line leaves room for its LF.
        if (m_part == Part::DataEnd)
            return m_line == "\r";
        return m_part != Part::ChunkLine || m_line.size() < kMaxChunkLineBytes;
    }
    // CR LF ends every line, and a CR nothing else.
    const std::string line = std::move(m_line);
    m_line.clear();
    // The only CR must be the one before the LF: "5\r\n" passes, while "5\n" and "5\r\r\n" break.
    if (line.size() < 2 || line.find('\r') != line.size() - 2)
        return false;
    const std::string text = line.substr(0, line.size() - 2);
    switch (m_part) {
    case Part::DataEnd:
        m_part = Part::ChunkLine;
        return true;
    case Part::ChunkLine:
        return readChunkLine(text);
    case Part::TrailerLine:
        return readTrailerLine(text);
    case Part::Length:
    case Part::Data:
        break;
    }
    return false;
}

bool RequestBodyFraming::readChunkLine(const std::string& text)
{
    uint64_t chunkSize = 0;
    size_t at = 0;
    // Size digits run up to the first non-hex byte, and the rest must be extensions; "1A;x" gives
    // 26.
    for (; at < text.size() && hexDigit(text[at]) >= 0; ++at) {
        chunkSize = chunkSize * 16 + static_cast<uint64_t>(hexDigit(text[at]));
        if (chunkSize > kMaxChunkSize)
            return false;
    }
    if (at == 0 || !extensionsAreStrict(text, at))
        return false;
    // A chunk that would pass the bound makes the state TooLong, yet the line counts as well
    // formed, so take() stops without Broken.
    if (chunkSize > m_maxContent - m_contentTaken)
        m_state = State::TooLong;
    m_left = chunkSize;
    // A zero-size chunk ends the data; trailer lines follow until an empty one.
    m_part = chunkSize > 0 ? Part::Data : Part::TrailerLine;
    return true;
}

bool RequestBodyFraming::readTrailerLine(const std::string& text)
{
    if (text.empty()) {
        m_state = State::Ended;
        return true;
    }
    std::string name;
    std::string value;
    // Each trailer field must be well formed, but it is dropped.
    return HttpSyntax::readFieldLine(text, name, value);
}
