/*
 * Ties a response to its request by retaining the request for the response's whole life.
 */
#include "extensions/network/KSHttpResponse.h"

#include "base/KSMacros.h"
#include "extensions/network/KSHttpRequest.h"

namespace kestrel {
namespace extension {

KSHttpResponse::KSHttpResponse(KSHttpRequest* request) : m_pHttpRequest(request)
{
    // Keeps getHttpRequest valid after the sender releases the request following send.
    KS_SAFE_RETAIN(m_pHttpRequest);
}

KSHttpResponse::~KSHttpResponse()
{
    KS_SAFE_RELEASE(m_pHttpRequest);
}

} // namespace extension
} // namespace kestrel
