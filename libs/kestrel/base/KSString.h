#pragma once

#include "base/KSObject.h"

#include <cstdarg>
#include <string>

namespace kestrel {

// Reference-counted text with formatting, number conversion and comparison.
class KSString : public KSObject {
public:
    // Longest text createWithFormat and initWithFormat produce, in bytes.
    static constexpr size_t kMaxFormatLength = 100 * 1024 - 1;

    KSString();
    KSString(const char* text);
    KSString(const std::string& text);
    KSString(const KSString& other);
    KSString& operator=(const KSString& other);

    static KSString* create(const std::string& text);
    // Empty when formatting fails; never null.
    static KSString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // False, with the text unchanged, when the scratch buffer cannot be had.
    bool initWithFormatAndValist(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    const char* getCString() const { return m_sString.c_str(); }
    const std::string& getString() const { return m_sString; }
    uint32_t length() const { return static_cast<uint32_t>(m_sString.size()); }

    // Leading decimal integer; out-of-range values clamp to the int range.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for "", "0" and "false".
    bool boolValue() const;

    int compare(const char* text) const;
    int compareIgnoreCase(const char* text) const;
    // Cuts at the last '.' and appends `extension` (which brings its own dot).
    void replaceExtension(const char* extension);

    bool isEqual(const KSObject* other) const override;
    KSObject* copyWithZone(KSZone* zone) override;
    void acceptVisitor(KSDataVisitor& visitor) override;

private:
    std::string m_sString;
};

} // namespace kestrel
