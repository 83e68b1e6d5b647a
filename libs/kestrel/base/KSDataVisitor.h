#pragma once

namespace kestrel {

class KSObject;
class KSBool;
class KSInteger;
class KSDouble;
class KSString;
class KSArray;
class KSDictionary;
class KSSet;

// Visitor over the engine's value types; each typed visit falls back to
// visitObject unless a visitor overrides it.
class KSDataVisitor {
public:
    virtual ~KSDataVisitor() = default;

    virtual void visitObject(const KSObject* p) = 0;
    virtual void visit(const KSBool* p);
    virtual void visit(const KSInteger* p);
    virtual void visit(const KSDouble* p);
    virtual void visit(const KSString* p);
    virtual void visit(const KSArray* p);
    virtual void visit(const KSDictionary* p);
    virtual void visit(const KSSet* p);
};

} // namespace kestrel
