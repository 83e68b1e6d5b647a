/*
 * Starts a single HTTP GET whose answer is written to a file path. start() builds the request,
 * hands the task to it as the response target and sends it. onResponse() later receives the
 * engine's response on the task, passes the status and body to LocalPlatformBridge::storeDownload
 * together with the saved path, and only logs failures.
 */
#include "platform/FileDownloadTask.h"

#include "platform/LocalPlatformBridge.h"

#include "actions/KSCallFunc.h"
#include "extensions/network/KSHttpClient.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"
#include "platform/KSLog.h"

using namespace kestrel;
using kestrel::extension::KSHttpClient;
using kestrel::extension::KSHttpRequest;
using kestrel::extension::KSHttpResponse;

bool FileDownloadTask::start(const std::string& url, const std::string& path)
{
    KSHttpRequest* request = KSHttpRequest::create();
    if (!request)
        return false;
    // The task exists only to carry the target path from the send to the answer.
    auto* task = new FileDownloadTask(path);
    request->setRequestType(KSHttpRequest::kHttpGet);
    request->setUrl(url.c_str());
    // The request holds the task until its answer was handled.
    request->setResponseCallback(task, callfuncND_selector(FileDownloadTask::onResponse));
    // Drops the reference from new, so from here the task lives only as long as the request keeps
    // it.
    task->release();
    KSHttpClient::getInstance()->send(request);
    return true;
}

void FileDownloadTask::onResponse(KSNode*, void* data)
{
    auto* response = static_cast<KSHttpResponse*>(data);
    // A failed transfer and a stored answer rejected by storeDownload end in different log lines;
    // neither is reported back to the caller of start().
    if (response && response->isSucceed()) {
        if (!LocalPlatformBridge::storeDownload(response->getResponseCode(), *response->getResponseData(), m_path))
            KSLog("download not stored: status %d", response->getResponseCode());
    } else {
        KSLog("download failed");
    }
}
