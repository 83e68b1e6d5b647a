#pragma once

#include "base/KSObject.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace KestrelAudio {
namespace platform {

class KASoundEngine;

// Maps sound-file paths to loaded buffer ids of one sound engine, loading
// each path text once.
class KABufferManager : public kestrel::KSObject {
public:
    // engine is not retained.
    static KABufferManager* createWithEngine(KASoundEngine* engine);
    virtual bool initWithEngine(KASoundEngine* engine);

    // The id loaded for exactly this path text; else, with create, a new id
    // loaded from the file; -1 when absent or the load fails.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

protected:
    KABufferManager() = default;

private:
    std::unordered_map<std::string, int> m_loadedBuffers;
    // Ids free for reuse, taken last-in first-out.
    std::vector<int> m_freedBuffers;
    KASoundEngine* m_soundEngine = nullptr;
    int m_nextBufferId = 0;
};

} // namespace platform
} // namespace KestrelAudio
