#pragma once

#include "base/KSObject.h"

#include <cstdint>

namespace kestrel {

// A boxed 32-bit integer for containers.
class KSInteger : public KSObject {
public:
    explicit KSInteger(int32_t value) : m_nValue(value) {}
    static KSInteger* create(int32_t value);

    int32_t getValue() const { return m_nValue; }
    void acceptVisitor(KSDataVisitor& visitor) override;

private:
    int32_t m_nValue;
};

} // namespace kestrel
