#pragma once

#include "base/KSObject.h"
#include "platform/KSGL.h"
#include "textures/ksQuad.h"

#include <cstdint>

namespace kestrel {

class KSTexture2D;

// Many quads of one texture in one vertex buffer, drawn with one indexed
// call. The vertex data is sent again only after a change. Callers keep
// indices within the capacity. Main thread only.
class KSTextureAtlas : public KSObject {
public:
    KSTextureAtlas() = default;
    ~KSTextureAtlas() override;

    static KSTextureAtlas* createWithTexture(KSTexture2D* texture, uint32_t capacity);
    bool initWithTexture(KSTexture2D* texture, uint32_t capacity);

    void updateQuad(const ksQuad* quad, uint32_t index);
    void insertQuad(const ksQuad* quad, uint32_t index);
    void removeQuadAtIndex(uint32_t index);
    void removeAllQuads() { m_uTotalQuads = 0; }
    // False (and an empty atlas) when the blocks cannot be allocated.
    bool resizeCapacity(uint32_t newCapacity);
    void increaseTotalQuadsWith(uint32_t amount);
    void drawQuads();
    void drawNumberOfQuads(uint32_t count, uint32_t start);

    virtual uint32_t getTotalQuads() { return m_uTotalQuads; }
    virtual uint32_t getCapacity() { return m_uCapacity; }
    virtual KSTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(KSTexture2D* texture);
    // Callers write into the block, so it counts as changed.
    virtual ksQuad* getQuads();
    virtual void setQuads(ksQuad* quads) { m_pQuads = quads; }

    const GLushort* getIndices() const { return m_pIndices; }
    bool isDirty() const { return m_bDirty; }

private:
    void setupIndices();
    void setupBuffers();
    void mapBuffers();
    // Attribute layout of a bound vertex buffer (used without vertex array objects).
    static void bindAttributes();

    GLushort* m_pIndices = nullptr;
    GLuint m_uVAOname = 0;
    GLuint m_pBuffersVBO[2] = {0, 0};
    bool m_bDirty = false;
    uint32_t m_uTotalQuads = 0;
    uint32_t m_uCapacity = 0;
    KSTexture2D* m_pTexture = nullptr;
    ksQuad* m_pQuads = nullptr;
};

} // namespace kestrel
