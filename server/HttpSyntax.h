#pragma once

#include <string>

// The pieces of HTTP/1.1 syntax (RFC 9110, RFC 9112) the server reads in
// more than one place: request heads and the chunked coding's lines.
class HttpSyntax {
public:
    // A tchar: the bytes of methods, field names, codings and chunk extension names.
    static bool isTokenChar(char c);
    // One or more token characters.
    static bool isToken(const std::string& text);
    // Control bytes other than the tab, NUL and DEL included.
    static bool isControl(char c);
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static std::string trimmed(const std::string& text);

    // A field line without its CR LF: a token name, the colon at once (a
    // blank before it or a folded line starts otherwise), and a value free
    // of control bytes, returned without its surrounding blanks.
    static bool readFieldLine(const std::string& line, std::string& name, std::string& value);

    // A Host value: empty, or a host name, IPv4 address or bracketed IP
    // literal with an optional port.
    static bool isHostValue(const std::string& value);

    // A method HTTP defines (RFC 9110 and PATCH), as opposed to any other token.
    static bool isStandardMethod(const std::string& method);
};
