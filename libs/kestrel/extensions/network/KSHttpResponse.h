#pragma once

#include "base/KSObject.h"

#include <string>
#include <vector>

namespace kestrel {
namespace extension {

class KSHttpRequest;

// The answer to one KSHttpRequest, handed to its callback on the main thread.
class KSHttpResponse : public KSObject {
public:
    // Retains the request.
    explicit KSHttpResponse(KSHttpRequest* request);
    ~KSHttpResponse() override;

    KSHttpRequest* getHttpRequest() const { return m_pHttpRequest; }
    // True when the transfer itself worked; the status may still be an error.
    bool isSucceed() const { return m_bSucceed; }
    void setSucceed(bool succeeded) { m_bSucceed = succeeded; }
    std::vector<char>* getResponseData() { return &m_responseData; }
    // Header bytes are not kept.
    std::vector<char>* getResponseHeader() { return &m_responseHeader; }
    int getResponseCode() const { return m_nResponseCode; }
    void setResponseCode(int code) { m_nResponseCode = code; }
    const char* getErrorBuffer() const { return m_sErrorBuffer.c_str(); }

private:
    KSHttpRequest* m_pHttpRequest;
    bool m_bSucceed = false;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    int m_nResponseCode = 0;
    std::string m_sErrorBuffer;
};

} // namespace extension
} // namespace kestrel
