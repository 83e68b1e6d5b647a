#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Where a request's body ends, as its headers declare it (none, a length or
// chunks), and what it holds. Framing the server cannot tell for sure (a
// length and chunks at once, several lengths, a length that is no number,
// another transfer coding) is broken from the start; so is a chunked body
// whose coding breaks. Bytes past the body's end are never taken: they
// belong to the next request.
class RequestBodyFraming {
public:
    enum class State { Open, Ended, Broken };

    // No body.
    RequestBodyFraming() = default;
    explicit RequestBodyFraming(const httplib::Headers& headers);

    State state() const { return m_state; }
    bool chunked() const { return m_part != Part::Length; }
    // Bytes of content still to come for a body of declared length.
    uint64_t lengthLeft() const { return chunked() ? 0 : m_left; }

    // Takes bytes in order up to the body's end, appending its content to
    // `content` (chunk data without the coding; trailer fields are
    // dropped); returns how many belong to the body.
    size_t take(const char* data, size_t size, std::string& content);

private:
    // Where in the chunked coding the next byte falls.
    enum class Part {
        Length,  // not chunked
        Size,
        Extension,
        SizeEnd,
        Data,
        DataCr,
        DataLf,
        TrailerStart,
        Trailer,
        TrailerEnd,
        LastLf,
    };

    // One byte outside chunk data; false when it breaks the coding.
    bool takeChunkByte(char byte);
    // The byte must be `wanted`; the coding goes on at `next`.
    bool expect(char byte, char wanted, Part next);

    State m_state = State::Ended;
    Part m_part = Part::Length;
    uint64_t m_left = 0;  // of the length, or of the chunk's data
    bool m_sizeDigits = false;
    bool m_trailerColon = false;
};
