#pragma once

namespace kestrel {

// The text interface shared by the labels.
class KSLabelProtocol {
public:
    virtual void setString(const char* text) = 0;
    virtual const char* getString() = 0;

protected:
    ~KSLabelProtocol() = default;
};

} // namespace kestrel
