#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Where a request's body ends, as its headers declare it (none, a length or
// chunks), and what it holds, within bounds: the content the server reads
// and, for chunks, the coding around it. Framing the server cannot tell for
// sure (a length and chunks at once, several lengths, a length that is no
// number, a coding list that does not end in chunked once) is broken from
// the start; so is a chunked body whose coding breaks or passes its bounds.
// Bytes past the body's end are never taken: they belong to the next request.
class RequestBodyFraming {
public:
    enum class State {
        Open,           // more of the body is to come
        Ended,          // the whole body is taken
        TooLong,        // its content passes the bound: it is not read on
        Broken,         // its framing is unsure, or its coding breaks or passes a bound
        CodingUnknown,  // chunks under a transfer coding the server cannot decode
    };

    // Longest chunk line: size, extensions and CR LF.
    static constexpr size_t kMaxChunkLineBytes = 1024;
    // Most bytes of coding around the content: chunk lines, the CR LF after
    // each chunk's data and the trailer section, together as long as a head
    // may be.
    static constexpr size_t kMaxCodingBytes = 64 * 1024;

    // No body.
    RequestBodyFraming() = default;
    // The body `headers` declare, with at most `maxContentBytes` of content.
    RequestBodyFraming(const httplib::Headers& headers, uint64_t maxContentBytes);

    State state() const { return m_state; }
    bool chunked() const { return m_part != Part::Length; }

    // Takes bytes in order while the state is Open, appending the body's
    // content to `content` (chunk data without the coding; trailer fields
    // are dropped); returns how many it took.
    size_t take(const char* data, size_t size, std::string& content);

private:
    // Where in the chunked coding the next byte falls.
    enum class Part {
        Length,  // not chunked
        ChunkLine,
        Data,
        DataEnd,
        TrailerLine,
    };

    // Reads the Transfer-Encoding list: chunked, last and once, is the only
    // framing; codings before it are unknown to the server.
    void readCodings(const httplib::Headers& headers);
    // One byte of a line of the coding; false when it breaks the coding.
    bool takeCodingByte(char byte);
    // The line just ended, without its CR LF.
    bool readChunkLine(const std::string& text);
    bool readTrailerLine(const std::string& text);

    State m_state = State::Ended;
    Part m_part = Part::Length;
    uint64_t m_maxContent = 0;
    uint64_t m_contentTaken = 0;
    uint64_t m_left = 0;  // of the length, or of the chunk's data
    size_t m_codingBytes = 0;
    std::string m_line;  // of the coding, so far
};
