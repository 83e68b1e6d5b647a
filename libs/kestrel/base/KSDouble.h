#pragma once

#include "base/KSObject.h"

namespace kestrel {

// A boxed double; configuration values are tested against this type.
class KSDouble : public KSObject {
public:
    explicit KSDouble(double value) : m_dValue(value) {}

    double getValue() const { return m_dValue; }
    void acceptVisitor(KSDataVisitor& visitor) override;

private:
    double m_dValue;
};

} // namespace kestrel
