/*
 * Keeps an array of quads in CPU memory with a matching 16-bit index array, mirrors both in two GL
 * buffers, and draws any run of quads with one drawElements call. initWithTexture allocates the
 * arrays, fills the indices and creates the buffers, plus a vertex array object when the driver
 * offers one. Quad edits change only the CPU block and set the dirty flag, and the next draw
 * uploads the quads. resizeCapacity reallocates both arrays, rebuilds the indices and reallocates
 * the GL buffer storage at the new size.
 */
#include "textures/KSTextureAtlas.h"

#include "base/KSMacros.h"
#include "core/KSDirector.h"
#include "platform/KSGLFunctions.h"
#include "textures/KSTexture2D.h"
#include "textures/ksGLStateCache.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace kestrel {

namespace {

// Like realloc, but it zero-fills the bytes past oldBytes. On failure it returns null and the old
// block stays allocated, so the caller still owns it.
void* growBlock(void* block, size_t oldBytes, size_t newBytes)
{
    void* grown = std::realloc(block, newBytes);
    if (grown && newBytes > oldBytes)
        std::memset(static_cast<char*>(grown) + oldBytes, 0, newBytes - oldBytes);
    return grown;
}

} // namespace

KSTextureAtlas::~KSTextureAtlas()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    KSGLFunctions& gl = ksGL();
    // Buffers are deleted only if setupBuffers created them.
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1])
        gl.deleteBuffers(2, m_pBuffersVBO);
    // The vertex array functions can be absent (null), in which case no VAO was made.
    if (m_uVAOname && gl.deleteVertexArrays) {
        gl.deleteVertexArrays(1, &m_uVAOname);
        ksGLBindVAO(0);
    }
    KS_SAFE_RELEASE(m_pTexture);
}

KSTextureAtlas* KSTextureAtlas::createWithTexture(KSTexture2D* texture, uint32_t capacity)
{
    auto* atlas = new KSTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        // On success the atlas goes to autorelease. On failure it is deleted directly, since
        // nothing else holds it.
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool KSTextureAtlas::initWithTexture(KSTexture2D* texture, uint32_t capacity)
{
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    KS_SAFE_RETAIN(texture);
    m_pTexture = texture;
    // At least one element is allocated so a zero capacity still yields non-null blocks; each quad
    // has six indices.
    m_pQuads = static_cast<ksQuad*>(std::calloc(capacity ? capacity : 1, sizeof(ksQuad)));
    m_pIndices = static_cast<GLushort*>(std::calloc(capacity ? capacity * 6 : 1, sizeof(GLushort)));
    // On failure, both blocks and the texture reference are dropped and no GL buffers are created.
    if (!m_pQuads || !m_pIndices) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        KS_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    setupIndices();
    setupBuffers();
    m_bDirty = true;
    return true;
}

void KSTextureAtlas::setTexture(KSTexture2D* texture)
{
    KS_SAFE_RETAIN(texture);
    KS_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

ksQuad* KSTextureAtlas::getQuads()
{
    m_bDirty = true;
    return m_pQuads;
}

void KSTextureAtlas::setupIndices()
{
    // Indices are 16-bit: quads beyond 16383 would wrap (callers stay below).
    for (uint32_t i = 0; i < m_uCapacity; ++i) {
        // Quad i uses vertices 4i to 4i+3 as the two triangles (0,1,2) and (3,2,1), so quad 2
        // gives 8, 9, 10, 11, 10, 9.
        m_pIndices[i * 6 + 0] = static_cast<GLushort>(i * 4 + 0);
        m_pIndices[i * 6 + 1] = static_cast<GLushort>(i * 4 + 1);
        m_pIndices[i * 6 + 2] = static_cast<GLushort>(i * 4 + 2);
        m_pIndices[i * 6 + 3] = static_cast<GLushort>(i * 4 + 3);
        m_pIndices[i * 6 + 4] = static_cast<GLushort>(i * 4 + 2);
        m_pIndices[i * 6 + 5] = static_cast<GLushort>(i * 4 + 1);
    }
}

void KSTextureAtlas::bindAttributes()
{
    KSGLFunctions& gl = ksGL();
    // Position is 3 floats, colour is 4 bytes normalised to 0-1, and texture coordinates are 2
    // floats. Each uses the stride of one vertex and its offset within it.
    gl.vertexAttribPointer(kKSVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, sizeof(ksQuadVertex),
                           reinterpret_cast<const void*>(offsetof(ksQuadVertex, vertices)));
    gl.vertexAttribPointer(kKSVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ksQuadVertex),
                           reinterpret_cast<const void*>(offsetof(ksQuadVertex, colors)));
    gl.vertexAttribPointer(kKSVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(ksQuadVertex),
                           reinterpret_cast<const void*>(offsetof(ksQuadVertex, texCoords)));
}

void KSTextureAtlas::setupBuffers()
{
    KSGLFunctions& gl = ksGL();
    // A VAO is made only when the driver provides the functions. Otherwise drawNumberOfQuads sets
    // the attributes on every draw.
    if (gl.genVertexArrays) {
        gl.genVertexArrays(1, &m_uVAOname);
        ksGLBindVAO(m_uVAOname);
    }
    gl.genBuffers(2, m_pBuffersVBO);
    gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Storage is allocated for the whole capacity and filled from the current quad block.
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ksQuad) * m_uCapacity), m_pQuads,
                  GL_DYNAMIC_DRAW);
    if (m_uVAOname) {
        // Recorded in the vertex array object, not in the default state the cache tracks.
        gl.enableVertexAttribArray(kKSVertexAttrib_Position);
        gl.enableVertexAttribArray(kKSVertexAttrib_Color);
        gl.enableVertexAttribArray(kKSVertexAttrib_TexCoords);
        bindAttributes();
    }
    // Bound while the VAO is still bound, so the VAO records this element buffer.
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * m_uCapacity),
                  m_pIndices, GL_STATIC_DRAW);
    // The VAO is unbound before the element buffer is; the other order would clear the element
    // buffer from the VAO.
    if (m_uVAOname)
        ksGLBindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void KSTextureAtlas::mapBuffers()
{
    KSGLFunctions& gl = ksGL();
    // Unbinding the VAO first keeps the element-buffer binding changes below out of the atlas's
    // VAO.
    ksGLBindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Both buffers are reallocated at the current capacity, which is why resizeCapacity calls this
    // after changing it.
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ksQuad) * m_uCapacity), m_pQuads,
                  GL_DYNAMIC_DRAW);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * m_uCapacity),
                  m_pIndices, GL_STATIC_DRAW);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void KSTextureAtlas::updateQuad(const ksQuad* quad, uint32_t index)
{
    if (!quad || index >= m_uCapacity)
        return;
    // Writing past the end extends the count. With 3 quads, updating index 5 makes the count 6,
    // and quads 3 and 4 keep whatever the block held.
    if (index + 1 > m_uTotalQuads)
        m_uTotalQuads = index + 1;
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void KSTextureAtlas::insertQuad(const ksQuad* quad, uint32_t index)
{
    // index may equal the count, which appends; a full atlas ignores the insert.
    if (!quad || index > m_uTotalQuads || m_uTotalQuads >= m_uCapacity)
        return;
    // Example: with 4 quads, inserting at 1 moves quads 1 to 3 up one slot.
    const uint32_t moving = m_uTotalQuads - index;
    ++m_uTotalQuads;
    if (moving > 0)
        std::memmove(&m_pQuads[index + 1], &m_pQuads[index], sizeof(ksQuad) * moving);
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void KSTextureAtlas::removeQuadAtIndex(uint32_t index)
{
    if (index >= m_uTotalQuads)
        return;
    // Example: with 4 quads, removing index 1 moves quads 2 and 3 down; removing the last quad
    // moves nothing.
    const uint32_t moving = m_uTotalQuads - index - 1;
    if (moving > 0)
        std::memmove(&m_pQuads[index], &m_pQuads[index + 1], sizeof(ksQuad) * moving);
    --m_uTotalQuads;
    m_bDirty = true;
}

void KSTextureAtlas::increaseTotalQuadsWith(uint32_t amount)
{
    // Not clamped to the capacity; callers keep the total within it.
    m_uTotalQuads += amount;
}

bool KSTextureAtlas::resizeCapacity(uint32_t newCapacity)
{
    if (newCapacity == m_uCapacity)
        return true;
    const uint32_t oldCapacity = m_uCapacity;
    // Quads past the new capacity are dropped from the count.
    if (m_uTotalQuads > newCapacity)
        m_uTotalQuads = newCapacity;
    m_uCapacity = newCapacity;
    // A zero capacity keeps one element's room, as in initWithTexture.
    const size_t quadBytes = sizeof(ksQuad) * (newCapacity ? newCapacity : 1);
    const size_t indexBytes = sizeof(GLushort) * 6 * (newCapacity ? newCapacity : 1);
    void* quads = growBlock(m_pQuads, sizeof(ksQuad) * oldCapacity, quadBytes);
    if (quads)
        m_pQuads = static_cast<ksQuad*>(quads);
    // Indices are grown only if the quads were. After a quad failure, m_pQuads still points at the
    // old block, which is freed below.
    void* indices = quads ? growBlock(m_pIndices, sizeof(GLushort) * 6 * oldCapacity, indexBytes) : nullptr;
    if (indices)
        m_pIndices = static_cast<GLushort*>(indices);
    if (!quads || !indices) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        m_uTotalQuads = 0;
        return false;
    }
    // Indices are rebuilt for the whole new capacity, and both GL buffers are reallocated at that
    // size.
    setupIndices();
    mapBuffers();
    m_bDirty = true;
    return true;
}

void KSTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void KSTextureAtlas::drawNumberOfQuads(uint32_t count, uint32_t start)
{
    if (count == 0 || !m_pQuads || start >= m_uCapacity)
        return;
    // Example: with capacity 10, start 8 and count 5, only 2 quads are drawn.
    if (count > m_uCapacity - start)
        count = m_uCapacity - start;
    KSGLFunctions& gl = ksGL();
    ksGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    if (m_bDirty) {
        // The block is uploaded from its start and drawn from quad `start`,
        // so the buffer holds everything up to the last quad drawn.
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(sizeof(ksQuad) * (start + count));
        gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        // The whole store is first reallocated empty at full capacity, then only the first
        // start+count quads are written into it.
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ksQuad) * m_uCapacity), nullptr,
                      GL_DYNAMIC_DRAW);
        // Mapping is used when the driver offers it. Otherwise, or if mapping fails, bufferSubData
        // copies the same bytes.
        void* mapped = gl.mapBuffer ? gl.mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
        if (mapped) {
            std::memcpy(mapped, m_pQuads, static_cast<size_t>(bytes));
            gl.unmapBuffer(GL_ARRAY_BUFFER);
        } else {
            gl.bufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_pQuads);
        }
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        m_bDirty = false;
    }
    // With a VAO, the attribute and element-buffer state is already recorded. Without one it is
    // set up here and unbound after the draw.
    if (m_uVAOname) {
        ksGLBindVAO(m_uVAOname);
    } else {
        ksGLEnableVertexAttribs(kKSVertexAttribFlag_PosColorTex);
        gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        bindAttributes();
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    }
    // The offset is in bytes into the index buffer, six 2-byte indices per quad, so start 3 begins
    // at byte 36.
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(sizeof(GLushort) * 6 * start));
    if (!m_uVAOname) {
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Counts one GL draw call for each drawNumberOfQuads call that reaches the draw.
    ++g_uNumberOfDraws;
}

} // namespace kestrel
