#pragma once

namespace kestrel {

class KSSAXDelegator;

// Event-style XML reading: the text is parsed into a tree and walked at once,
// each element start, element end and text run becoming one delegator call.
class KSSAXParser {
public:
    KSSAXParser() = default;

    // Any encoding name is accepted; the text is read as UTF-8.
    bool init(const char* encoding);
    void setDelegator(KSSAXDelegator* delegator);
    KSSAXDelegator* getDelegator() const { return m_pDelegator; }

    // Reads the file through the file utilities. False, without events, for a
    // missing or empty file and for malformed XML.
    bool parse(const char* fileName);
    bool parse(const char* xmlData, unsigned int dataLength);

private:
    KSSAXDelegator* m_pDelegator = nullptr; // not owned
};

} // namespace kestrel
