#pragma once

#include "RequestBodyFraming.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

// A request's line and header lines, read byte by byte as they arrive in one
// strict reading that alone decides what the request is: the HTTP library
// is then handed a head this reading wrote. A head passes only when every
// reader would read it alike: each line ends in CR LF; the request line is a
// method, one space, a target of visible bytes with at most one query, one
// space and HTTP/1.0 or HTTP/1.1; a header line is a name of token
// characters, a colon at once, and a value without control bytes; no line is
// folded; an HTTP/1.1 request names one host, and a host is a host name or
// address; and the body framing it declares is sure (none for an HTTP/1.0
// request with a transfer coding). Any other head is refused with 400, and
// so is one the server can read but will not serve, with the status that
// says why. Empty lines before the request line are passed over.
class RequestHead {
public:
    enum class Verdict { Incomplete, Complete, Refused };

    // Longest head, empty lines before it included; past it the head is
    // refused with 431.
    static constexpr size_t kMaxBytes = 64 * 1024;
    // Longest request line with its CR LF, as long as the library takes one;
    // past it the head is refused with 414.
    static constexpr size_t kMaxRequestLineBytes = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH;
    // The methods the server serves, as an Allow field lists them; any other
    // is refused with 405, and one HTTP does not define with 501.
    static constexpr const char* kServedMethods = "GET, HEAD, POST";

    // A head whose body may hold up to `maxBodyBytes` of content (see
    // RequestBodyFraming::State::TooLong).
    explicit RequestHead(uint64_t maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

    // Takes bytes in order until the head ends or is refused; returns how
    // many belong to it (fewer than `size` once it has its verdict).
    size_t take(const char* data, size_t size);

    Verdict verdict() const { return m_verdict; }
    // Of a refused head: the status that says why (400 malformed, 414 or 431
    // too long, 405 a method not served, 501 a method or transfer coding the
    // server does not know).
    int refusalStatus() const { return m_refusalStatus; }

    // The request line's method and target (in origin form) as far as they
    // could be read; empty otherwise.
    const std::string& method() const { return m_method; }
    const std::string& target() const { return m_target; }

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
    // What the library reads of a request the server refuses: a bare one of
    // the same kind (HEAD or not, so a HEAD's refusal has no body), which the
    // server answers before routing.
    std::string refusedForLibrary() const;

private:
    // Judges the line just ended (m_lineStart to the end of m_bytes).
    void endLine();
    bool readRequestLine(const std::string& line);
    bool readHeaderLine(const std::string& line);
    // Whether the connection options name `option`.
    bool hasConnectionOption(const char* option) const;
    void complete();
    void refuse(int status);

    uint64_t m_maxBodyBytes;
    std::string m_bytes;
    size_t m_lineStart = 0;
    bool m_requestLineRead = false;
    std::string m_method;
    std::string m_target;  // in origin form
    std::string m_version;
    httplib::Headers m_headers;
    RequestBodyFraming m_body;
    Verdict m_verdict = Verdict::Incomplete;
    int m_refusalStatus = 0;
};
