#pragma once

#include "base/KSObject.h"

#include <cstdint>
#include <string>

namespace KestrelAudio {
namespace platform {

// One file to load into one buffer id on the asynchronous loader.
class KABufferLoadRequest : public kestrel::KSObject {
public:
    static KABufferLoadRequest* create(const std::string& filePath, int32_t soundId);
    virtual bool init(const std::string& filePath, int32_t soundId);

    const std::string& filePath() const { return m_filePath; }
    int32_t soundId() const { return m_soundId; }

protected:
    KABufferLoadRequest() = default;

private:
    std::string m_filePath;
    int32_t m_soundId = -1;
};

} // namespace platform
} // namespace KestrelAudio
