/*
 * Caches path-to-buffer-id mappings for one sound engine. Ids come from a free list first and a
 * rising counter otherwise, and they go back to that list when a load fails or a path is released.
 */
#include "platform/KABufferManager.h"

#include "platform/KASoundEngine.h"

namespace KestrelAudio {
namespace platform {

KABufferManager* KABufferManager::createWithEngine(KASoundEngine* engine)
{
    KABufferManager* manager = new KABufferManager();
    if (manager->initWithEngine(engine)) {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

bool KABufferManager::initWithEngine(KASoundEngine* engine)
{
    m_soundEngine = engine;
    m_loadedBuffers.clear();
    m_loadedBuffers.reserve(64);
    m_freedBuffers.clear();
    m_nextBufferId = 0;
    // A null engine fails init, so createWithEngine returns null.
    return engine != nullptr;
}

int KABufferManager::bufferForFile(const std::string& filePath, bool create)
{
    const auto found = m_loadedBuffers.find(filePath);
    if (found != m_loadedBuffers.end()) {
        return found->second;
    }
    if (!create) {
        return -1;
    }
    int soundId;
    // For example, if two paths load as 0 and 1 and the first is released, 0 is freed and the next
    // new path gets 0 again.
    if (!m_freedBuffers.empty()) {
        soundId = m_freedBuffers.back();
        m_freedBuffers.pop_back();
    } else {
        soundId = m_nextBufferId++;
    }
    if (m_soundEngine->loadBuffer(soundId, filePath)) {
        m_loadedBuffers[filePath] = soundId;
        return soundId;
    }
    // A failed load returns its id to the free list, so the counter does not grow.
    m_freedBuffers.push_back(soundId);
    return -1;
}

void KABufferManager::releaseBufferForFile(const std::string& filePath)
{
    const auto found = m_loadedBuffers.find(filePath);
    if (found == m_loadedBuffers.end()) {
        return;
    }
    const int soundId = found->second;
    m_soundEngine->unloadBuffer(soundId);
    m_loadedBuffers.erase(found);
    m_freedBuffers.push_back(soundId);
}

} // namespace platform
} // namespace KestrelAudio
