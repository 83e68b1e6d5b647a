/*
 * Builds text for a value tree by double dispatch: each value's acceptVisitor calls the matching
 * visit overload, which appends to m_sResult. Containers raise the indent level, render each child
 * through a fresh printer at that level, then lower it again, so nested output gains one tab per
 * depth.
 */
#include "base/KSPrettyPrinter.h"

#include "base/KSArray.h"
#include "base/KSBool.h"
#include "base/KSDictionary.h"
#include "base/KSDouble.h"
#include "base/KSInteger.h"
#include "base/KSSet.h"
#include "base/KSString.h"

#include <cstdio>

namespace kestrel {

KSPrettyPrinter::KSPrettyPrinter(int indentLevel)
{
    setIndentLevel(indentLevel);
}

void KSPrettyPrinter::clear()
{
    m_sResult.clear();
}

std::string KSPrettyPrinter::getResult()
{
    return m_sResult;
}

void KSPrettyPrinter::setIndentLevel(int indentLevel)
{
    m_nIndentLevel = indentLevel;
    // Negative levels are stored as given but produce an empty indent string.
    m_sIndentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

std::string KSPrettyPrinter::render(KSObject* object) const
{
    // A separate printer keeps the child's text out of this result and starts at the raised level.
    KSPrettyPrinter printer(m_nIndentLevel);
    object->acceptVisitor(printer);
    return printer.getResult();
}

void KSPrettyPrinter::visitObject(const KSObject* p)
{
    char buffer[32];
    // Types without their own overload print as their address.
    std::snprintf(buffer, sizeof(buffer), "%p", static_cast<const void*>(p));
    m_sResult += buffer;
}

void KSPrettyPrinter::visit(const KSBool* p)
{
    m_sResult += p->getValue() ? "true" : "false";
}

void KSPrettyPrinter::visit(const KSInteger* p)
{
    m_sResult += std::to_string(p->getValue());
}

void KSPrettyPrinter::visit(const KSDouble* p)
{
    char buffer[512];
    // %lf prints six decimals, so 1.5 becomes "1.500000".
    std::snprintf(buffer, sizeof(buffer), "%lf", p->getValue());
    m_sResult += buffer;
}

void KSPrettyPrinter::visit(const KSString* p)
{
    m_sResult += p->getString();
}

void KSPrettyPrinter::visit(const KSArray* p)
{
    m_sResult += "\n" + m_sIndentStr + "<array>\n";
    setIndentLevel(m_nIndentLevel + 1);
    // Stops at the first null entry, so any items after it are not printed.
    for (uint32_t i = 0; i < p->data->count && p->data->block[i]; ++i) {
        if (i > 0) {
            m_sResult += "\n";
        }
        char index[16];
        // Indices are zero-padded to two digits: 3 prints "03: " and 123 prints "123: ".
        std::snprintf(index, sizeof(index), "%02u: ", i);
        m_sResult += m_sIndentStr + index + render(p->data->block[i]);
    }
    setIndentLevel(m_nIndentLevel - 1);
    m_sResult += "\n" + m_sIndentStr + "</array>";
}

void KSPrettyPrinter::visit(const KSDictionary* p)
{
    m_sResult += "\n" + m_sIndentStr + "<dict>\n";
    setIndentLevel(m_nIndentLevel + 1);
    // Entries appear in the dictionary's own linked order.
    for (KSDictElement* element = p->firstElement(); element; element = element->next()) {
        if (element != p->firstElement()) {
            m_sResult += "\n";
        }
        m_sResult += m_sIndentStr + element->getStrKey() + ": " + render(element->getObject());
    }
    setIndentLevel(m_nIndentLevel - 1);
    m_sResult += "\n" + m_sIndentStr + "</dict>";
}

void KSPrettyPrinter::visit(const KSSet* p)
{
    m_sResult += "\n" + m_sIndentStr + "<set>\n";
    setIndentLevel(m_nIndentLevel + 1);
    // Elements come out in ascending pointer order, as the set stores them.
    for (auto it = p->begin(); it != p->end(); ++it) {
        if (it != p->begin()) {
            m_sResult += "\n";
        }
        m_sResult += m_sIndentStr + render(*it);
    }
    setIndentLevel(m_nIndentLevel - 1);
    // Unlike the array and dict forms, this closing tag ends with a newline.
    m_sResult += "\n" + m_sIndentStr + "</set>\n";
}

} // namespace kestrel
