#pragma once

#include "actions/KSCallFunc.h"
#include "base/KSObject.h"

#include <string>
#include <vector>

namespace kestrel {
namespace extension {

// One HTTP request for KSHttpClient::send. Requests made on a worker thread
// must be made with new (never create(), pools are main-thread only) and
// released after send.
class KSHttpRequest : public KSObject {
public:
    enum HttpRequestType { kHttpGet = 0, kHttpPost = 1, kHttpUnknown = 4 };

    KSHttpRequest();
    ~KSHttpRequest() override; // releases the target

    static KSHttpRequest* create();
    virtual bool init() { return true; }

    void setRequestType(HttpRequestType type) { m_eRequestType = type; }
    HttpRequestType getRequestType() const { return m_eRequestType; }
    void setUrl(const char* url) { m_sUrl = url ? url : ""; }
    const char* getUrl() const { return m_sUrl.c_str(); }
    // The POST body, sent whole (a text's terminating zero included when the
    // caller stores it); empty means no body.
    void setRequestData(const char* buffer, unsigned int length);
    const char* getRequestData() const { return m_requestData.data(); }
    int getRequestDataSize() const { return static_cast<int>(m_requestData.size()); }
    void setTag(const char* tag) { m_sTag = tag ? tag : ""; }
    const char* getTag() const { return m_sTag.c_str(); }
    // Retains the target; null means no callback. Called as (client, response):
    // the sender is the KSHttpClient, the data the KSHttpResponse.
    void setResponseCallback(KSObject* target, SEL_CallFuncND selector);
    KSObject* getTarget() const { return m_pTarget; }
    SEL_CallFuncND getSelector() const { return m_pSelector; }
    void setUserData(void* userData) { m_pUserData = userData; }
    void* getUserData() const { return m_pUserData; }
    // Complete header lines, sent in order.
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    // A PEM file of the certificates to trust for https in place of the
    // system's; "" for the system's.
    void setCaFile(const std::string& path) { m_caFile = path; }
    const std::string& getCaFile() const { return m_caFile; }

private:
    HttpRequestType m_eRequestType = kHttpUnknown;
    std::string m_sUrl;
    std::vector<char> m_requestData;
    std::string m_sTag;
    KSObject* m_pTarget = nullptr;
    SEL_CallFuncND m_pSelector = nullptr;
    void* m_pUserData = nullptr;
    std::vector<std::string> m_headers;
    std::string m_caFile;
};

} // namespace extension
} // namespace kestrel
