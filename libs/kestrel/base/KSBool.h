#pragma once

#include "base/KSObject.h"

namespace kestrel {

// A boxed bool for containers.
class KSBool : public KSObject {
public:
    explicit KSBool(bool value) : m_bValue(value) {}
    static KSBool* create(bool value);

    bool getValue() const { return m_bValue; }
    void acceptVisitor(KSDataVisitor& visitor) override;

private:
    bool m_bValue;
};

} // namespace kestrel
