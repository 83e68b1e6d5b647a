/*
 * Stores the settings of one request for the HTTP client. create() hands back an autoreleased
 * object, or null after deleting it when init() fails. The body is copied byte for byte, and the
 * response target is held by a reference count until replaced or destroyed.
 */
#include "extensions/network/KSHttpRequest.h"

#include "base/KSMacros.h"

namespace kestrel {
namespace extension {

KSHttpRequest::KSHttpRequest() = default;

KSHttpRequest::~KSHttpRequest()
{
    KS_SAFE_RELEASE(m_pTarget);
}

KSHttpRequest* KSHttpRequest::create()
{
    auto* request = new KSHttpRequest();
    if (request->init()) {
        request->autorelease();
        return request;
    }
    delete request;
    return nullptr;
}

void KSHttpRequest::setRequestData(const char* buffer, unsigned int length)
{
    // A null buffer empties the body whatever the length; otherwise exactly length bytes are
    // copied, so a text's terminating zero is sent only when counted.
    if (buffer)
        m_requestData.assign(buffer, buffer + length);
    else
        m_requestData.clear();
}

void KSHttpRequest::setResponseCallback(KSObject* target, SEL_CallFuncND selector)
{
    // Retain before release: when target is the one already held, releasing first could free it
    // before it is stored.
    KS_SAFE_RETAIN(target);
    KS_SAFE_RELEASE(m_pTarget);
    m_pTarget = target;
    m_pSelector = selector;
}

} // namespace extension
} // namespace kestrel
