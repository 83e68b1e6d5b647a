/*
 * Sends an HTTP GET for the online values and handles the answer in onResponse. A failed, non-2xx,
 * bodiless or oversized answer is only logged. Otherwise the body goes to
 * LocalAnalyticsService::takeOnlineConfig. The fetch object exists only to receive that callback.
 */
#include "platform/OnlineConfigFetch.h"

#include "platform/LocalAnalyticsService.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformStateFile.h"

#include "actions/KSCallFunc.h"
#include "extensions/network/KSHttpClient.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"
#include "platform/KSLog.h"

using kestrel::extension::KSHttpClient;
using kestrel::extension::KSHttpRequest;
using kestrel::extension::KSHttpResponse;

bool OnlineConfigFetch::start(const std::string& url)
{
    auto* fetch = new OnlineConfigFetch();
    if (!fetch->init()) {
        delete fetch;
        return false;
    }
    fetch->autorelease();
    auto* request = new KSHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(KSHttpRequest::kHttpGet);
    request->setCaFile(PlatformSettings::shared()->getString(kCaFileSetting));
    // The request holds the fetch until its answer was handled.
    request->setResponseCallback(fetch, callfuncND_selector(OnlineConfigFetch::onResponse));
    KSHttpClient::getInstance()->send(request);
    request->release();
    return true;
}

void OnlineConfigFetch::onResponse(kestrel::KSNode*, void* data)
{
    auto* response = static_cast<KSHttpResponse*>(data);
    // The status stays 0 when there is no response, so the log line still has a number to print.
    const int status = response ? response->getResponseCode() : 0;
    // The body's size is checked against the state files' cap before it is copied into a string.
    if (!response || !response->isSucceed() || status < 200 || status > 299 || !response->getResponseData() ||
        response->getResponseData()->size() > PlatformStateFile::kMaxSize) {
        kestrel::KSLog("online values: fetch failed (status %d), keeping the last ones", status);
        return;
    }
    const std::vector<char>& body = *response->getResponseData();
    if (!LocalAnalyticsService::takeOnlineConfig(std::string(body.begin(), body.end())))
        kestrel::KSLog("online values: answer is not a JSON object, keeping the last ones");
}
