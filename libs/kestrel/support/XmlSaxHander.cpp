/*
 * Turns a tinyxml2 tree walk into delegator calls, passing the owning parser as each call's
 * context. Returning true from every visit keeps the walk going over the whole tree.
 */
#include "support/XmlSaxHander.h"

#include "support/KSSAXDelegator.h"
#include "support/KSSAXParser.h"

#include <cstring>
#include <vector>

namespace kestrel {

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute)
{
    KSSAXDelegator* delegator = m_parser->getDelegator();
    if (!delegator)
        return true;
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
        attributes.push_back(attribute->Name());
        attributes.push_back(attribute->Value());
    }
    attributes.push_back(nullptr);
    delegator->startElement(m_parser, element.Value(), attributes.data());
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element)
{
    if (KSSAXDelegator* delegator = m_parser->getDelegator())
        delegator->endElement(m_parser, element.Value());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text)
{
    if (KSSAXDelegator* delegator = m_parser->getDelegator()) {
        const char* value = text.Value();
        // The length is measured with strlen, so the text is passed up to its first zero byte.
        delegator->textHandler(m_parser, value, static_cast<int>(std::strlen(value)));
    }
    return true;
}

} // namespace kestrel
