#pragma once

namespace kestrel {

class KSObject;
class KSArray;

// Visitor over the engine's value types; each typed visit falls back to
// visitObject unless a visitor overrides it.
class KSDataVisitor {
public:
    virtual ~KSDataVisitor() = default;

    virtual void visitObject(const KSObject* p) = 0;
    virtual void visit(const KSArray* p);
};

} // namespace kestrel
