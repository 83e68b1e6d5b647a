/*
 * Exercises the texture atlas and the atlas node against a headless GL context. Helpers build
 * quads that are either tagged by one vertex coordinate or mapped to one texel of a 2 × 2
 * four-colour texture. The tests check the index layout and quad bookkeeping, and that the vertex
 * buffer is uploaded only when the quad block may have changed. They also check that every
 * combination of missing driver features still renders the right colours, and that the atlas node
 * derives its grid, blend function and displayed colour. GL calls are counted by GLCallCounter and
 * draws by the global g_uNumberOfDraws.
 */
#include "GLCallCounter.h"
#include "TextureFixture.h"

#include "nodes/KSScene.h"
#include "platform/KSImage.h"
#include "textures/KSAtlasNode.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTextureAtlas.h"
#include "textures/ksShaders.h"

#include <vector>

using namespace kestrel;

namespace {

using Pixel = std::vector<uint8_t>;

// A quad over (x, y, size) in points showing texel `cell` of a 2 x 2 texture.
ksQuad cellQuad(float x, float y, float size, int cell)
{
    // u picks the texture column and v the row, each half the texture; cell 3 gives u = 0.5, v =
    // 0.5, the bottom-right texel.
    const float u = (cell % 2) * 0.5f, v = (cell / 2) * 0.5f;
    const ksColor4B white{255, 255, 255, 255};
    ksQuad quad;
    // Top vertices take v and bottom ones v + 0.5, so texture row 0 shows at the top of the quad
    // while y grows upward.
    quad.tl = {{x, y + size, 0}, white, {u, v}};
    quad.bl = {{x, y, 0}, white, {u, v + 0.5f}};
    quad.tr = {{x + size, y + size, 0}, white, {u + 0.5f, v}};
    quad.br = {{x + size, y, 0}, white, {u + 0.5f, v + 0.5f}};
    return quad;
}

// Returns an all-zero quad whose top-left x holds the tag, so a test can tell which slot a quad
// ended up in after inserts and removals.
ksQuad taggedQuad(float tag)
{
    ksQuad quad{};
    quad.tl.vertices.x = tag;
    return quad;
}

// Red, green / blue, white, rows from the top.
KSTexture2D* fourColourTexture()
{
    // Four RGBA bytes per texel times 2 × 2 texels is 16 bytes, passed as raw data with 8 bits per
    // component.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    KSImage image;
    image.initWithImageData(pixels, sizeof(pixels), kFmtRawData, 2, 2, 8);
    auto* texture = new KSTexture2D();
    texture->initWithImage(&image);
    texture->setAliasTexParameters();
    // The texture lives only until the pool is popped, at the latest in the fixture's teardown,
    // unless something else holds it.
    texture->autorelease();
    return texture;
}

using TextureAtlas = TextureFixture;

TEST_F(TextureAtlas, IndicesAndQuadBookkeeping)
{
    // Creation with a null texture succeeds; this test looks only at the index and quad arrays.
    KSTextureAtlas* four = KSTextureAtlas::createWithTexture(nullptr, 4);
    ASSERT_NE(four, nullptr);
    // Capacity 4 gives 24 indices, six per quad: triangles 0-1-2 and 3-2-1, each offset by 4 for
    // the next quad.
    const std::vector<GLushort> indices(four->getIndices(), four->getIndices() + 24);
    EXPECT_EQ(indices, (std::vector<GLushort>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9, 12, 13, 14,
                                               15, 14, 13}));

    KSTextureAtlas* atlas = KSTextureAtlas::createWithTexture(nullptr, 10);
    // updateQuad on slots 0, 1 and 2 fills them in order, leaving a total of 3.
    for (int i = 0; i < 3; ++i) {
        const ksQuad quad = taggedQuad(static_cast<float>(i));
        atlas->updateQuad(&quad, static_cast<uint32_t>(i));
    }
    const ksQuad inserted = taggedQuad(9);
    // Inserting at 0 shifts the existing quads up one slot, so the tags become 9, 0, 1, 2.
    atlas->insertQuad(&inserted, 0);
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_EQ(atlas->getQuads()[0].tl.vertices.x, 9);
    EXPECT_EQ(atlas->getQuads()[3].tl.vertices.x, 2);
    // Removing slot 3 drops tag 2 and leaves 9, 0, 1.
    atlas->removeQuadAtIndex(3);
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(atlas->getQuads()[2].tl.vertices.x, 1);
    const ksQuad far = taggedQuad(5);
    // Updating past the end raises the total to index + 1, so writing slot 5 makes it 6.
    atlas->updateQuad(&far, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);

    // Resizing to the capacity the atlas already has still reports success.
    EXPECT_TRUE(atlas->resizeCapacity(10));
    // The total goes from 6 to 10, the whole capacity.
    atlas->increaseTotalQuadsWith(4);
    // Shrinking to 4 cuts the total down to the new capacity and keeps the leading quads, so slot
    // 0 still holds tag 9.
    EXPECT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getTotalQuads(), 4u);
    EXPECT_EQ(atlas->getCapacity(), 4u);
    EXPECT_EQ(atlas->getQuads()[0].tl.vertices.x, 9);
    EXPECT_TRUE(atlas->resizeCapacity(12));
    // The index array is rebuilt for the larger capacity: quad 11's last index, at position 11 × 6
    // + 5 = 71, is 11 × 4 + 1 = 45.
    EXPECT_EQ(atlas->getIndices()[11 * 6 + 5], 11 * 4 + 1);
    EXPECT_EQ(atlas->getQuads()[11].tl.vertices.x, 0) << "added slots are zeroed";
}

TEST_F(TextureAtlas, UploadsOnlyAfterChangesAndDrawsNothingForNoQuads)
{
    KSTextureAtlas* atlas = KSTextureAtlas::createWithTexture(fourColourTexture(), 4);
    const ksQuad quad = cellQuad(0, 0, 10, 0);
    GLCallCounter calls;
    // g_uNumberOfDraws is a global counter, so the test compares against its value before these
    // draws rather than against zero.
    const uint32_t drawsBefore = g_uNumberOfDraws;
    // With no quads, drawQuads issues no GL call and counts no draw.
    atlas->drawQuads();
    EXPECT_EQ(calls.total(), 0);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);

    // The update marks the quads as changed; the first draw uploads them with bufferData, and the
    // second reuses the buffer.
    atlas->updateQuad(&quad, 0);
    atlas->drawQuads();
    atlas->drawQuads();
    EXPECT_EQ(calls["bufferData"], 1) << "one upload for two draws";
    EXPECT_EQ(calls["drawElements"], 2);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 2);
    // getQuads hands out the quad memory itself, so the atlas must assume it changed and upload
    // again on the next draw.
    atlas->getQuads();
    atlas->drawQuads();
    EXPECT_EQ(calls["bufferData"], 2) << "handing out the block counts as a change";
}

// Drivers without vertex array objects or buffer mapping take the plain path.
class AtlasDrawPaths : public TextureFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AtlasDrawPaths, QuadsDrawnIntoTheFramebufferShowTheirCells)
{
    // Copies the whole GL function table so the entries cleared below can be put back at the end.
    const KSGLFunctions saved = ksGL();
    // Bit 0 of the parameter removes vertex array objects and bit 1 removes buffer mapping; the
    // values 0 to 3 cover all four combinations.
    if (GetParam() & 1)
        ksGL().bindVertexArray = nullptr, ksGL().genVertexArrays = nullptr, ksGL().deleteVertexArrays = nullptr;
    if (GetParam() & 2)
        ksGL().mapBuffer = nullptr, ksGL().unmapBuffer = nullptr;
    KSTextureAtlas* atlas = KSTextureAtlas::createWithTexture(fourColourTexture(), 4);
    for (int cell = 0; cell < 4; ++cell) {
        // Quads 40 points wide start at x 100, 160, 220 and 280, leaving 20-point gaps; quad i
        // shows texel i.
        const ksQuad quad = cellQuad(100.0f + cell * 60.0f, 100.0f, 40.0f, cell);
        atlas->updateQuad(&quad, static_cast<uint32_t>(cell));
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    KSGLProgram* program = KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    // With opaque texels, GL_ONE and GL_ONE_MINUS_SRC_ALPHA write the texel colour unchanged over
    // the black clear.
    ksGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    atlas->drawQuads();
    // Row 0 of the read-back is the top; the quads span y 100-140 from the bottom.
    const int row = 640 - 120;
    // The samples are the quad centres, x = 120, 180, 240 and 300, at y = 120, the middle of
    // 100–140; x = 150 falls in the gap after the first quad.
    EXPECT_EQ(pixelAt(120, row), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(180, row), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(240, row), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(300, row), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(150, row), (Pixel{0, 0, 0, 255})) << "between quads";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Pops the pool here, so the atlas and texture are released before the function table is
    // restored.
    KSPoolManager::sharedPoolManager()->pop();
    ksGL() = saved;
}

// Turns the parameter 0–3 into a readable test name; the order must match the bits tested above,
// and a value beyond 3 would read past the array.
std::string driverName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"full", "no_vao", "no_map", "neither"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Drivers, AtlasDrawPaths, ::testing::Values(0, 1, 2, 3), driverName);

TEST_F(TextureAtlas, AtlasNodeTintsItsCellsInAScene)
{
    // Tiles 1 × 1 pixel over a texture 2 pixels wide give 2 items per row; the test writes one
    // quad into the node's atlas by hand.
    KSAtlasNode* node = KSAtlasNode::create(fourColourTexture(), 1, 1, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getItemsPerRow(), 2u);
    // Cell 3 is the white texel, so the drawn colour is the tint alone.
    const ksQuad quad = cellQuad(0, 0, 50, 3);
    node->getTextureAtlas()->updateQuad(&quad, 0);
    // White times the colour (255, 128, 0) gives exactly that colour.
    node->setColor(ksColor3B{255, 128, 0});
    node->setPosition(KSPoint(200, 200));
    KSScene* scene = KSScene::create();
    scene->addChild(node);
    director->runWithScene(scene);
    glClearColor(0, 0, 0, 1);
    frames(2);
    // The quad spans 0–50 from the node's position at 200, so its centre is at 225, 225; the
    // read-back row counts from the top of a 640-high frame.
    EXPECT_EQ(pixelAt(225, 640 - 225), (Pixel{255, 128, 0, 255}));
}

TEST_F(TextureAtlas, AtlasNodeGeometryAndColourWithOpacity)
{
    // 256 × 64 RGBA texels with every byte 0xFF is opaque white, 65 536 bytes.
    std::vector<uint8_t> pixels(256 * 64 * 4, 0xFF);
    KSImage image;
    ASSERT_TRUE(image.initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kFmtRawData, 256, 64, 8));
    auto* texture = new KSTexture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    texture->autorelease();

    // Cells 16 × 32 over 256 × 64 give 256 / 16 = 16 per row and 64 / 32 = 2 per column.
    KSAtlasNode* node = KSAtlasNode::create(texture, 16, 32, 4);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getItemsPerRow(), 16u);
    EXPECT_EQ(node->getItemsPerColumn(), 2u);
    // Raw image data is not premultiplied, so the node blends with source alpha and starts without
    // scaling RGB by opacity.
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA)) << "straight alpha texture";
    EXPECT_FALSE(node->isOpacityModifyRGB());

    node->setOpacityModifyRGB(true);
    // Once opacity scales RGB, 128 of 255 gives 255 → 128, 0 → 0 and 100 × 128 / 255 ≈ 50.2 → 50,
    // while getColor still returns the colour as it was set.
    node->setOpacity(128);
    node->setColor(ksColor3B{255, 0, 100});
    EXPECT_EQ(node->getColor(), (ksColor3B{255, 0, 100}));
    EXPECT_EQ(node->getDisplayedColor(), (ksColor3B{128, 0, 50}));

    // A zero tile width, a tile wider than the 256-pixel texture and a null texture each make
    // create return null.
    EXPECT_EQ(KSAtlasNode::create(texture, 0, 32, 4), nullptr);
    EXPECT_EQ(KSAtlasNode::create(texture, 300, 32, 4), nullptr) << "narrower than one cell";
    EXPECT_EQ(KSAtlasNode::create(nullptr, 16, 32, 4), nullptr);
}

} // namespace
