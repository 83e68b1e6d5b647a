#pragma once

#include "base/KSObject.h"
#include "platform/KSGL.h"

#include <cstdint>

namespace kestrel {

// ETC texture files: the GPU path for them is not available, so reading one
// always fails and the texture cache returns null for ".pkm" names.
class KSTextureETC : public KSObject {
public:
    KSTextureETC() = default;

    bool initWithFile(const char* path);

    GLuint getName() const { return m_uName; }
    uint32_t getWidth() const { return m_uWidth; }
    uint32_t getHeight() const { return m_uHeight; }

private:
    GLuint m_uName = 0;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
};

} // namespace kestrel
