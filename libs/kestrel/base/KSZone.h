#pragma once

namespace kestrel {

class KSObject;

// Copy context: a copy operation handed a zone with an object fills that
// object instead of making a new one.
class KSZone {
public:
    explicit KSZone(KSObject* copyObject = nullptr) : m_pCopyObject(copyObject) {}

    KSObject* m_pCopyObject;
};

} // namespace kestrel
