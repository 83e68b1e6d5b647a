#pragma once

#include "RequestBodyFraming.h"

#include <httplib.h>

#include <cstddef>
#include <string>

// A request's line and header lines, read byte by byte as they arrive in one
// strict reading that alone decides what the request is: the HTTP library
// is then handed a head this reading wrote. A head passes only when every
// reader would read it alike: each line ends in CR LF; the request line is a
// method, one space, a target of visible bytes, one space and HTTP/1.0 or
// HTTP/1.1; a header line is a name of token characters, a colon at once,
// and a value without control bytes; no line is folded; an HTTP/1.1 request
// names one host; and the body framing it declares is sure (none for an
// HTTP/1.0 request with a transfer coding). Empty lines before the request
// line are passed over.
class RequestHead {
public:
    enum class Verdict { Incomplete, Complete, Malformed };

    // Longest head read; a longer one is malformed.
    static constexpr size_t kMaxBytes = 64 * 1024;

    // Takes bytes in order until the head ends or breaks; returns how many
    // belong to it (fewer than `size` once it has its verdict).
    size_t take(const char* data, size_t size);

    Verdict verdict() const { return m_verdict; }

    // Of a complete head: its fields, the body they declare, and what the
    // client asks of the connection and of its body.
    const httplib::Headers& headers() const { return m_headers; }
    const RequestBodyFraming& body() const { return m_body; }
    // The client ends the connection after this request: "close" among its
    // connection options, or HTTP/1.0 without "keep-alive".
    bool closeRequested() const;
    // An HTTP/1.1 client waits for "100 Continue" before it sends the body.
    bool expectsContinue() const;

    // A complete head as the library reads it: the request line with its
    // target in origin form and, for a body of `bodySize` bytes, one
    // Content-Length; nothing else of the client's fields.
    std::string forLibrary(size_t bodySize) const;
    // The request line as sent, if it ended, without an end of the head: the
    // library refuses a request it is handed this way, with 400.
    std::string requestLineAsSent() const;

private:
    // Judges the line just ended (m_lineStart to the end of m_bytes).
    void endLine();
    bool readRequestLine(const std::string& line);
    bool headerLineIsStrict(const std::string& line);
    // Whether the connection options name `option`.
    bool hasConnectionOption(const char* option) const;
    void complete();

    std::string m_bytes;
    size_t m_lineStart = 0;
    size_t m_requestLineStart = std::string::npos;
    size_t m_requestLineEnd = std::string::npos;
    std::string m_method;
    std::string m_target;  // in origin form
    std::string m_version;
    httplib::Headers m_headers;
    RequestBodyFraming m_body;
    Verdict m_verdict = Verdict::Incomplete;
};
