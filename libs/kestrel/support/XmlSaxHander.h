#pragma once

#include <tinyxml2.h>

namespace kestrel {

class KSSAXParser;

// Walks a parsed tree and hands each element start, element end and text
// node to the parser's delegator. Declarations, comments and unknown nodes
// give no event.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(KSSAXParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    KSSAXParser* m_parser;
};

} // namespace kestrel
