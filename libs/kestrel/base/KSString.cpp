/*
 * Wraps a std::string as a reference-counted object and adds printf-style construction, numeric
 * and boolean readings, C-string comparisons and extension replacement. Null C strings are treated
 * as empty throughout. Both format paths share initWithFormatAndValist, which formats into a
 * temporary heap buffer.
 */
#include "base/KSString.h"

#include "base/KSDataVisitor.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace kestrel {

KSString::KSString() = default;

KSString::KSString(const char* text) : m_sString(text ? text : "") {}

KSString::KSString(const std::string& text) : m_sString(text) {}

// The copy gets a fresh object identity and count and takes only the text.
KSString::KSString(const KSString& other) : KSObject(), m_sString(other.m_sString) {}

KSString& KSString::operator=(const KSString& other)
{
    m_sString = other.m_sString;
    return *this;
}

KSString* KSString::create(const std::string& text)
{
    auto* string = new KSString(text);
    string->autorelease();
    return string;
}

KSString* KSString::createWithFormat(const char* format, ...)
{
    auto* string = new KSString();
    // Autoreleased before formatting, so the string is returned even when formatting fails, and is
    // then empty.
    string->autorelease();
    va_list args;
    va_start(args, format);
    string->initWithFormatAndValist(format, args);
    va_end(args);
    return string;
}

bool KSString::initWithFormat(const char* format, ...)
{
    // Cleared first, so a null format leaves an empty string.
    m_sString.clear();
    va_list args;
    va_start(args, format);
    bool done = initWithFormatAndValist(format, args);
    va_end(args);
    return done;
}

bool KSString::initWithFormatAndValist(const char* format, va_list args)
{
    if (!format) {
        return false;
    }
    char* buffer = static_cast<char*>(std::malloc(kMaxFormatLength + 1));
    if (!buffer) {
        return false;
    }
    // Output longer than kMaxFormatLength characters is cut to that length; an encoding error
    // gives an empty string, yet the call still returns true.
    int written = std::vsnprintf(buffer, kMaxFormatLength + 1, format, args);
    m_sString = written < 0 ? std::string() : std::string(buffer);
    std::free(buffer);
    return true;
}

int KSString::intValue() const
{
    if (m_sString.empty()) {
        return 0;
    }
    // strtol reads a leading number and ignores the rest, so "12abc" gives 12 and "abc" gives 0;
    // the range checks clamp wherever long is wider than int.
    long value = std::strtol(m_sString.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float KSString::floatValue() const
{
    return static_cast<float>(doubleValue());
}

double KSString::doubleValue() const
{
    if (m_sString.empty()) {
        return 0.0;
    }
    return std::strtod(m_sString.c_str(), nullptr);
}

bool KSString::boolValue() const
{
    // Only "", "0" and "false" are false; "no" or "False" read as true.
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

int KSString::compare(const char* text) const
{
    return std::strcmp(m_sString.c_str(), text ? text : "");
}

int KSString::compareIgnoreCase(const char* text) const
{
    return ::strcasecmp(m_sString.c_str(), text ? text : "");
}

void KSString::replaceExtension(const char* extension)
{
    // Replaces everything from the last dot, dot included: "a.png" with ".pvr" gives "a.pvr", a
    // null extension just strips it, and text without a dot is unchanged.
    size_t dot = m_sString.rfind('.');
    if (dot != std::string::npos) {
        m_sString = m_sString.substr(0, dot) + (extension ? extension : "");
    }
}

bool KSString::isEqual(const KSObject* other) const
{
    // Any object that is not a KSString, including null, compares unequal.
    auto* string = dynamic_cast<const KSString*>(other);
    return string && string->m_sString == m_sString;
}

KSObject* KSString::copyWithZone(KSZone*)
{
    // The zone is ignored; the new string carries one reference for the caller.
    return new KSString(m_sString);
}

void KSString::acceptVisitor(KSDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kestrel
