/*
 * Builds small TMX maps as text, writes them into the fixture's temporary folder and loads them
 * with KSTMXTiledMap::create. It then checks which layers become children, along with their quads,
 * properties, positions and vertex z. Tests list only gids: base64Tiles encodes them, and plain,
 * layer and map wrap the result in XML. Every map built by map gets a tile set with firstgid 1 on
 * the fixture's tiles.png and a map property style of 2. The last test loads a map saved by Tiled,
 * draws it in a scene and reads frame pixels back to check flipped tiles.
 */
#include "TiledMapFixture.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "core/KSDirector.h"
#include "sprites/KSSprite.h"
#include "textures/KSTextureAtlas.h"
#include "tilemap/KSTMXLayer.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTiledMap.h"
#include "tilemap/KSTMXTilesetInfo.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

using TiledMap = TiledMapFixture;
using Pixel = std::vector<uint8_t>;

// Tiles as little-endian words in Base64 without compression.
std::string base64Tiles(const std::vector<uint32_t>& tiles)
{
    // The standard Base64 alphabet, where index n is the character for a six-bit value n.
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    for (uint32_t t : tiles)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t >> (8 * i)));
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into a 24-bit group, with missing trailing bytes as zero. For
        // the single tile 1, the groups are 01 00 00 and then 00 alone, giving "AQAA" and then
        // "AA==".
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        // When the group had only one or two real bytes, its last one or two characters become '='
        // padding.
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// The extra text is spliced inside the opening tag, so it must start with a space, as "
// visible=\"0\"" does. Properties come before the data element.
std::string layer(const std::string& name, int width, int height, const std::string& data,
                  const std::string& extra = "", const std::string& properties = "")
{
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"" + extra + ">" + properties + data + "</layer>\n";
}

std::string plain(const std::vector<uint32_t>& tiles)
{
    // Only the encoding attribute is set, so the layer is read as uncompressed Base64.
    return "<data encoding=\"base64\">" + base64Tiles(tiles) + "</data>";
}

// A map of 8 x 8 tiles whose tile set is the fixture's tile picture.
std::string map(int width, int height, const std::string& body, const std::string& image = "tiles.png")
{
    // The tile set starts at gid 1, so gid 1 is the first 8 x 8 tile of tiles.png and gid 0 means
    // an empty cell.
    return "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" tilewidth=\"8\" tileheight=\"8\">\n"
           "<properties><property name=\"style\" value=\"2\"/></properties>\n"
           "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"" + image +
           "\"/></tileset>\n" + body + "</map>\n";
}

KSTMXLayer* layerAt(KSTMXTiledMap* tiledMap, uint32_t index)
{
    // Children are taken in the order the map added them. The cast gives null for a child that is
    // not a KSTMXLayer.
    return dynamic_cast<KSTMXLayer*>(tiledMap->getChildren()->objectAtIndex(index));
}

TEST_F(TiledMap, VisibleLayersOfEveryEncodingBecomeChildren)
{
    const std::string body =
        layer("plain", 2, 2, plain({1, 2, 3, 4}), "", "<properties><property name=\"kind\" value=\"floor\"/></properties>") +
        layer("hidden", 2, 2, plain({1, 2, 3, 4}), " visible=\"0\"") +
        layer("zlib", 2, 2, "<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiBmAWIAAGAACw==</data>") +
        layer("gzip", 2, 2,
              "<data encoding=\"base64\" compression=\"gzip\">H4sIAAAAAAACA2NkYGBgAmJmIGYBYgDv1AWvEAAAAA==</data>") +
        layer("empty", 2, 2, plain({0, 0, 0, 0})) + layer("short", 2, 2, plain({0x80000002u}));
    // Six layers are written, but the one marked visible="0" gets no node, so five children are
    // expected.
    KSTMXTiledMap* tiledMap = KSTMXTiledMap::create(writeFile("layers.tmx", map(2, 2, body)).c_str());
    ASSERT_NE(tiledMap, nullptr);
    ASSERT_EQ(tiledMap->getChildren()->count(), 5u);
    const char* names[] = {"plain", "zlib", "gzip", "empty", "short"};
    // Each 2 x 2 layer with four nonzero gids gives four quads. "empty" holds only gid 0 and gives
    // none. "short" supplies one word with the top bit set, which is Tiled's horizontal-flip flag
    // on gid 2, so it yields one quad.
    const uint32_t quads[] = {4, 4, 4, 0, 1};
    for (uint32_t i = 0; i < 5; ++i) {
        KSTMXLayer* tileLayer = layerAt(tiledMap, i);
        ASSERT_NE(tileLayer, nullptr);
        EXPECT_EQ(tileLayer->getLayerName(), names[i]);
        // Tag and z order follow the index among visible layers, so "zlib", the third layer in the
        // file, gets 1 because the hidden layer is skipped.
        EXPECT_EQ(tileLayer->getTag(), static_cast<int>(i));
        EXPECT_EQ(tileLayer->getZOrder(), static_cast<int>(i));
        EXPECT_EQ(tileLayer->getTextureAtlas()->getTotalQuads(), quads[i]) << names[i];
    }
    // The range of gids actually used: 1 to 4 for tiles {1, 2, 3, 4}.
    EXPECT_EQ(layerAt(tiledMap, 0)->getMinGID(), 1u);
    EXPECT_EQ(layerAt(tiledMap, 0)->getMaxGID(), 4u);
    EXPECT_EQ(layerAt(tiledMap, 3)->getTileSet(), nullptr) << "all tiles empty: no tile set";
    EXPECT_EQ(layerAt(tiledMap, 0)->propertyNamed("kind")->getString(), "floor");
    EXPECT_EQ(layerAt(tiledMap, 0)->propertyNamed("none"), nullptr);
    // Two tiles of 8 pixels each way give 16 x 16.
    EXPECT_TRUE(tiledMap->getContentSize().equals(KSSize(16, 16)));
    EXPECT_EQ(tiledMap->propertyNamed("style")->getString(), "2");
    // Property lookup is case-sensitive.
    EXPECT_EQ(tiledMap->propertyNamed("Style"), nullptr);

    // A tile layer takes no children.
    layerAt(tiledMap, 0)->addChild(KSSprite::create());
    // The sprite is not kept, so the layer's child list stays empty.
    EXPECT_EQ(layerAt(tiledMap, 0)->getChildren()->count(), 0u);
}

TEST_F(TiledMap, CapacityPositionsAndSizeAtContentScaleTwo)
{
    std::vector<uint32_t> none(600, 0);
    KSTMXTiledMap* wide = KSTMXTiledMap::create(writeFile("wide.tmx", map(30, 20, layer("l", 30, 20, plain(none)))).c_str());
    ASSERT_NE(wide, nullptr);
    // A layer of 600 cells, all empty, still reserves atlas capacity from the layer's area, not
    // from the tiles it draws.
    EXPECT_EQ(layerAt(wide, 0)->getTextureAtlas()->getCapacity(), 211u) << "600 x 0.35f + 1 in single precision";

    // At content scale 2, tiles of 80 pixels are 40 points. The 20 x 12 map is therefore 800 x 480
    // points.
    director->setContentScaleFactor(2.0f);
    const std::string text = "<map orientation=\"orthogonal\" width=\"20\" height=\"12\" tilewidth=\"80\" tileheight=\"80\">" +
                             layer("l", 20, 12, plain(std::vector<uint32_t>(240, 0))) + "</map>";
    KSTMXTiledMap* scaled = KSTMXTiledMap::create(writeFile("scaled.tmx", text).c_str());
    // The scale is restored before any ASSERT can return early, so later loads in the process see
    // scale 1.
    director->setContentScaleFactor(1.0f);
    ASSERT_NE(scaled, nullptr);
    KSTMXLayer* tileLayer = layerAt(scaled, 0);
    // Rows count down from the top. Cell (0, 0) sits at y = (12 - 1 - 0) * 40 = 440, and cell (19,
    // 11) sits at x = 19 * 40 = 760, y = 0.
    EXPECT_TRUE(tileLayer->tilePositionAt(0, 0).equals(KSPoint(0, 440)));
    EXPECT_TRUE(tileLayer->tilePositionAt(19, 11).equals(KSPoint(760, 0)));
    EXPECT_TRUE(tileLayer->getContentSize().equals(KSSize(800, 480)));
    EXPECT_TRUE(scaled->getTileSize().equals(KSSize(80, 80)));
}

TEST_F(TiledMap, VertexZFromLayerProperties)
{
    std::vector<uint32_t> ones(48, 1);
    const std::string body =
        layer("auto", 4, 12, plain(ones), "", "<properties><property name=\"ks_vertexz\" value=\"automatic\"/></properties>") +
        layer("fixed", 4, 12, plain(ones), "", "<properties><property name=\"ks_vertexz\" value=\"-5\"/></properties>");
    KSTMXTiledMap* tiledMap = KSTMXTiledMap::create(writeFile("z.tmx", map(4, 12, body)).c_str());
    ASSERT_NE(tiledMap, nullptr);
    const ksQuad* automatic = layerAt(tiledMap, 0)->getTextureAtlas()->getQuads();
    // With "automatic", z is minus the number of rows from the cell's row to the bottom: row 0 of
    // 12 gives -12 and row 11 gives -1. Quads are stored row by row, so quad 47 is in row 11.
    EXPECT_FLOAT_EQ(automatic[0].bl.vertices.z, -12.0f) << "row 0";
    EXPECT_FLOAT_EQ(automatic[47].bl.vertices.z, -1.0f) << "row 11";
    const ksQuad* fixed = layerAt(tiledMap, 1)->getTextureAtlas()->getQuads();
    // A numeric value puts the same z on every corner of every quad.
    EXPECT_FLOAT_EQ(fixed[0].tr.vertices.z, -5.0f);
    EXPECT_FLOAT_EQ(fixed[47].tr.vertices.z, -5.0f);
}

TEST_F(TiledMap, DamagedMapsAndMissingPicturesDoNotCrash)
{
    const std::string whole = map(2, 2, layer("l", 2, 2, plain({1, 2, 3, 4})));
    // Cutting off the last 20 characters leaves the XML unclosed, so create answers null.
    EXPECT_EQ(KSTMXTiledMap::create(writeFile("cut.tmx", whole.substr(0, whole.size() - 20)).c_str()), nullptr);
    EXPECT_EQ(KSTMXTiledMap::create(writeFile("bad.tmx", "<map><layer></map>").c_str()), nullptr);
    EXPECT_EQ(KSTMXTiledMap::create(dir().file("absent.tmx").c_str()), nullptr);

    // A missing tile picture and a tile set narrower than one tile give no tiles.
    KSTMXTiledMap* noPicture =
        KSTMXTiledMap::create(writeFile("nopic.tmx", map(2, 2, layer("l", 2, 2, plain({1, 2, 3, 4})), "gone.png")).c_str());
    ASSERT_NE(noPicture, nullptr);
    // The map still loads and the layer node exists, but with no texture it draws nothing.
    EXPECT_EQ(layerAt(noPicture, 0)->getTextureAtlas()->getTotalQuads(), 0u);
    // The 16 x 16 picture cannot hold one 80 x 80 tile, so no gid maps to a tile rectangle.
    const std::string narrow = "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"80\" tileheight=\"80\">"
                               "<tileset firstgid=\"1\" tilewidth=\"80\" tileheight=\"80\"><image source=\"tiles.png\"/></tileset>" +
                               layer("l", 2, 2, plain({1, 2, 3, 4})) + "</map>";
    KSTMXTiledMap* narrowMap = KSTMXTiledMap::create(writeFile("narrow.tmx", narrow).c_str());
    ASSERT_NE(narrowMap, nullptr);
    EXPECT_EQ(layerAt(narrowMap, 0)->getTextureAtlas()->getTotalQuads(), 0u);

    // A layer larger than its data and one of absurd size.
    const std::string odd = map(2, 2, layer("big", 100000, 100000, plain({1, 2})) + layer("neg", -3, 2, plain({1, 2})));
    KSTMXTiledMap* oddMap = KSTMXTiledMap::create(writeFile("odd.tmx", odd).c_str());
    ASSERT_NE(oddMap, nullptr);
    // The oversized layer draws only the two gids it was given. The layer with negative width
    // draws none.
    EXPECT_EQ(layerAt(oddMap, 0)->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(layerAt(oddMap, 1)->getTextureAtlas()->getTotalQuads(), 0u);
}

// tiled_map.tmx was written by the Tiled map editor: a 4 x 3 map of 8 x 8
// tiles; its ground layer's second row holds no tile, tile 1 flipped
// horizontally, tile 2 flipped vertically and tile 3 flipped diagonally.
TEST_F(TiledMap, AMapSavedByTiledLoadsAndDrawsItsFlippedTiles)
{
    const std::string file = std::string(KS_TEST_DATA_DIR) + "/tiled_map.tmx";
    KSTMXTiledMap* tiledMap = KSTMXTiledMap::create(file.c_str());
    ASSERT_NE(tiledMap, nullptr);
    EXPECT_TRUE(tiledMap->getMapSize().equals(KSSize(4, 3)));
    EXPECT_TRUE(tiledMap->getTileSize().equals(KSSize(8, 8)));
    EXPECT_EQ(tiledMap->getMapOrientation(), 0);
    ASSERT_EQ(tiledMap->getChildren()->count(), 1u) << "the hidden layer gets no node";
    EXPECT_TRUE(tiledMap->getContentSize().equals(KSSize(32, 24)));
    // 4 x 3 gives 12 cells, and the empty first cell of the second row leaves 11.
    EXPECT_EQ(layerAt(tiledMap, 0)->getTextureAtlas()->getTotalQuads(), 11u);
    KSTMXObjectGroup* path = tiledMap->objectGroupNamed("PATH");
    ASSERT_NE(path, nullptr);
    // Object group names are matched case-sensitively.
    EXPECT_EQ(tiledMap->objectGroupNamed("path"), nullptr);
    EXPECT_EQ(path->getObjects()->count(), 3u);
    KSDictionary* pt2 = path->objectNamed("PT2");
    ASSERT_NE(pt2, nullptr);
    EXPECT_EQ(static_cast<KSString*>(pt2->objectForKey(std::string("x")))->intValue(), 24);
    EXPECT_EQ(static_cast<KSString*>(pt2->objectForKey(std::string("y")))->intValue(), 0);
    EXPECT_EQ(tiledMap->propertyNamed("style")->intValue(), 2);

    KSScene* scene = KSScene::create();
    tiledMap->setPosition(KSPoint(100, 100));
    scene->addChild(tiledMap);
    director->runWithScene(scene);
    // Frames are drawn before any pixel is read, so the scene is on screen.
    frames(2);
    const Pixel white{255, 255, 255, 255}, black{0, 0, 0, 255};
    const Pixel red{220, 40, 40, 255}, green{40, 180, 60, 255}, blue{40, 80, 220, 255};
    // Pixel of the map at (x, y) counted from its lower-left corner.
    auto at = [&](int x, int y) { return pixelUp(100 + x, 100 + y); };
    EXPECT_EQ(at(0, 23), white) << "plain tile: marker top left";
    EXPECT_EQ(at(7, 16), red);
    // The frame is cleared to black, so an empty cell reads black.
    EXPECT_EQ(at(4, 12), black) << "no tile at the start of the second row";
    EXPECT_EQ(at(15, 15), white) << "horizontal flip: marker top right";
    EXPECT_EQ(at(8, 15), red);
    EXPECT_EQ(at(16, 8), white) << "vertical flip: marker bottom left";
    EXPECT_EQ(at(16, 15), green);
    EXPECT_EQ(at(24, 15), white) << "diagonal flip: marker stays top left";
    // A diagonal flip swaps the tile's axes, turning the 4 x 2 bar into a 2 x 4 one.
    EXPECT_EQ(at(25, 12), black) << "the bar stands upright";
    EXPECT_EQ(at(27, 14), blue);
}

} // namespace
