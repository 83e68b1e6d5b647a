/*
 * Reads XML text, from a file or from memory, into a tinyxml2 tree and walks it at once with an
 * XmlSaxHander, which turns each element and text node into a call on the delegator. The handler
 * reads the delegator during the walk, so it must be set before parse is called.
 */
#include "support/KSSAXParser.h"

#include "support/KSFileUtils.h"
#include "support/XmlSaxHander.h"

#include <tinyxml2.h>

namespace kestrel {

bool KSSAXParser::init(const char*)
{
    return true;
}

void KSSAXParser::setDelegator(KSSAXDelegator* delegator)
{
    m_pDelegator = delegator;
}

bool KSSAXParser::parse(const char* fileName)
{
    size_t size = 0;
    unsigned char* data = KSFileUtils::sharedFileUtils()->getFileData(fileName, "rt", &size);
    if (!data)
        return false;
    bool ok = size > 0 && parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    delete[] data;
    return ok;
}

bool KSSAXParser::parse(const char* xmlData, unsigned int dataLength)
{
    if (!xmlData)
        return false;
    // Entities are replaced and whitespace is kept, so text runs reach the delegator as written.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError result = document.Parse(xmlData, dataLength);
    XmlSaxHander handler(this);
    document.Accept(&handler);
    // A damaged file must not pass for a whole one (a map read in half).
    return result == tinyxml2::XML_SUCCESS;
}

} // namespace kestrel
