/*
 * Bundles a file path with a sound id for the asynchronous loader; create returns an autoreleased
 * request, since init always succeeds.
 */
#include "platform/KABufferLoadRequest.h"

namespace KestrelAudio {
namespace platform {

KABufferLoadRequest* KABufferLoadRequest::create(const std::string& filePath, int32_t soundId)
{
    KABufferLoadRequest* request = new KABufferLoadRequest();
    if (request->init(filePath, soundId)) {
        request->autorelease();
        return request;
    }
    delete request;
    return nullptr;
}

bool KABufferLoadRequest::init(const std::string& filePath, int32_t soundId)
{
    m_filePath = filePath;
    m_soundId = soundId;
    return true;
}

} // namespace platform
} // namespace KestrelAudio
