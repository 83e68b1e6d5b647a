#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>

// Where a request's body ends, as its headers declare it (none, a length or
// chunks), followed through the bytes read from it. Framing the server cannot
// tell for sure (a length and chunks at once, several lengths, a length that
// is no number, another transfer coding) is broken from the start, and so are
// bytes past the body's end: whatever comes next on that connection is no
// request.
class RequestBodyFraming {
public:
    enum class State { Open, Ended, Broken };

    // No body.
    RequestBodyFraming() = default;
    explicit RequestBodyFraming(const httplib::Headers& headers);

    State state() const { return m_state; }
    // Body bytes followed so far.
    uint64_t followed() const { return m_followed; }
    // How many bytes may be read without passing the body's end; 0 unless open.
    size_t readable() const;

    // Follows bytes read from the body, in order.
    void follow(const char* data, size_t size);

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

    void followChunked(const char* data, size_t size);
    // One byte outside chunk data; false when it breaks the coding.
    bool followChunkByte(char byte);
    // The byte must be `wanted`; the coding goes on at `next`.
    bool expect(char byte, char wanted, Part next);

    State m_state = State::Ended;
    Part m_part = Part::Length;
    uint64_t m_left = 0;  // of the length, or of the chunk's data
    bool m_sizeDigits = false;
    bool m_trailerColon = false;
    uint64_t m_followed = 0;
};
