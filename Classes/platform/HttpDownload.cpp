/*
 * Downloads a URL into a file, fire and forget. download() makes an autoreleased node that holds
 * the path, sends a GET with that node as the response target and counts the request as in flight.
 * onResponse() takes the count back down and passes the answer to store(), which checks status and
 * size before replacing the file. The file also has two small helpers, a file-exists test and a
 * millisecond wall clock.
 */
#include "platform/HttpDownload.h"

#include "actions/KSCallFunc.h"
#include "core/KSTime.h"
#include "extensions/network/KSHttpClient.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"
#include "platform/KSLog.h"
#include "support/KSFileSystem.h"

#include <cstdio>

using namespace kestrel;
using kestrel::extension::KSHttpClient;
using kestrel::extension::KSHttpRequest;
using kestrel::extension::KSHttpResponse;

namespace {
// Answers arrive on the main thread, as do the starts.
int g_inFlight = 0;
} // namespace

HttpDownload* HttpDownload::create()
{
    auto* node = new HttpDownload();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

int HttpDownload::download(const char* url, const char* path)
{
    HttpDownload* node = create();
    // Returns 0 here too, so the result never tells a caller whether anything started.
    if (!node || !url || !path)
        return 0;
    node->m_path = path;
    auto* request = new KSHttpRequest();
    request->setUrl(url);
    request->setRequestType(KSHttpRequest::kHttpGet);
    // The request holds the node until its answer was handled.
    request->setResponseCallback(node, callfuncND_selector(HttpDownload::onResponse));
    // Counted before the send, so a request that answers immediately cannot take the counter below
    // zero.
    ++g_inFlight;
    KSHttpClient::getInstance()->send(request);
    // Drops this function's reference; the client's own hold keeps the request alive until it
    // answers.
    request->release();
    return 0;
}

int HttpDownload::inFlight()
{
    return g_inFlight;
}

void HttpDownload::onResponse(KSNode*, void* data)
{
    // Decremented for every answer, including ones dropped just below, so inFlight() counts only
    // unanswered requests.
    --g_inFlight;
    auto* response = static_cast<KSHttpResponse*>(data);
    if (!response || !response->isSucceed() || !response->getHttpRequest() ||
        !response->getHttpRequest()->getTarget())
        return;
    if (!store(response->getResponseCode(), *response->getResponseData(), m_path))
        KSLog("download not stored: status %d", response->getResponseCode());
}

bool HttpDownload::store(int status, const std::vector<char>& body, const std::string& path, size_t maxSize)
{
    // A 304 or 404, an empty body, or more than 8 MiB all return false without touching the file.
    if (status < 200 || status > 299 || body.empty() || body.size() > maxSize || path.empty())
        return false;
    return KSFileSystem::shared()->replaceFile(path, body.data(), body.size());
}

bool fileExists(const char* path)
{
    if (!path)
        return false;
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

uint64_t currentTimeMillis()
{
    KSTimeVal now{};
    KSTime::getTimeOfDay(&now);
    // Whole seconds become microseconds first, so the sub-second part survives; for example 5 s
    // and 250000 µs give 5250 ms.
    return (static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_usec)) / 1000u;
}
