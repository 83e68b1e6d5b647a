#pragma once

namespace kestrel {

// Receiver of the XML reader's events, in document order. The attribute list
// holds name, value, name, value, ... and a closing null, valid only during
// the call. Text arrives with entities replaced; len is its length in bytes.
class KSSAXDelegator {
public:
    virtual ~KSSAXDelegator() = default;
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

} // namespace kestrel
