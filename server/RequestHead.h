#pragma once

#include "RequestBodyFraming.h"

#include <httplib.h>

#include <cstddef>
#include <string>

// A request's line and header lines, checked byte by byte as they arrive in
// one strict reading, before the HTTP library parses them its own, more
// lenient way. A head passes only when every reader would read it alike:
// each line ends in CR LF; a header line is a name of token characters, a
// colon at once, and a value without control bytes; no line is folded;
// a length is digits alone; and the body framing it declares is sure.
class RequestHead {
public:
    enum class Verdict { Incomplete, Complete, Malformed };

    // Longest head read; a longer one is malformed.
    static constexpr size_t kMaxBytes = 64 * 1024;

    // Takes bytes in order until the head ends or breaks; returns how many
    // belong to it (fewer than `size` once it has its verdict).
    size_t take(const char* data, size_t size);

    Verdict verdict() const { return m_verdict; }
    // The head as the library may read it: a malformed one only up to the
    // end of its request line, and `Range` lines left out (answers are whole).
    std::string forReader() const;
    // The body its headers declare; only for a complete head.
    const RequestBodyFraming& body() const { return m_body; }

private:
    // Judges the line just ended (m_lineStart to the end of m_bytes).
    void endLine();
    bool headerLineIsStrict(const std::string& line);
    void complete();

    std::string m_bytes;
    size_t m_lineStart = 0;
    size_t m_requestLineEnd = std::string::npos;
    std::string m_reader;  // what the library gets of a complete head
    httplib::Headers m_framingHeaders;
    RequestBodyFraming m_body;
    Verdict m_verdict = Verdict::Incomplete;
};
