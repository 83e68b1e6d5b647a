/*
 * Declares the text-rendering visitor: one visit overload per value type, plus clear() and
 * getResult() to reset and read the accumulated string.
 */
#pragma once

#include "base/KSDataVisitor.h"

#include <string>

namespace kestrel {

// Renders visited values as indented text (one tab per level).
class KSPrettyPrinter : public KSDataVisitor {
public:
    explicit KSPrettyPrinter(int indentLevel = 0);

    void visitObject(const KSObject* p) override;
    void visit(const KSBool* p) override;
    void visit(const KSInteger* p) override;
    void visit(const KSDouble* p) override;
    void visit(const KSString* p) override;
    void visit(const KSArray* p) override;
    void visit(const KSDictionary* p) override;
    void visit(const KSSet* p) override;

    virtual void clear();
    virtual std::string getResult();

    // Also rebuilds the tab string, so the level and the indent stay in step.
    void setIndentLevel(int indentLevel);

private:
    std::string render(KSObject* object) const;

    int m_nIndentLevel = 0;
    std::string m_sIndentStr;
    std::string m_sResult;
};

} // namespace kestrel
