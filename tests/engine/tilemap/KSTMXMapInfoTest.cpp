/*
 * Writes TMX maps into a temporary folder through TilemapTest helpers and checks what KSTMXMapInfo
 * builds from them. The checks cover object groups with y turned to count from the map bottom and
 * group offsets applied, and properties attached to whichever record encloses them. They also
 * cover layer data decoded per data element, layer and map attributes, polygon points, external
 * tile-set files, texture rectangles for GIDs, and the refusal of damaged files. Small local
 * helpers read texts out of dictionaries and typed records out of the map's arrays. Most expected
 * numbers assume map()'s 12-row grid of 80-point tiles.
 */
#include "TilemapTestSupport.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "tilemap/KSTMXLayerInfo.h"
#include "tilemap/KSTMXMapInfo.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTilesetInfo.h"

#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Four tiles 1, 2, 3, 4 in each form.
constexpr const char* kPlainTiles = "AQAAAAIAAAADAAAABAAAAA==";
constexpr const char* kZlibTiles = "eJxjZGBgYAJiZiBmAWIAAGAACw==";
constexpr const char* kGzipTiles = "H4sIAAAAAAACA2NkYGBgAmJmIGYBYgDv1AWvEAAAAA==";

// Returns a marker instead of a value, so that a null dictionary, a missing key and an empty text
// are told apart in failures.
std::string textOf(KSDictionary* dictionary, const char* key)
{
    if (!dictionary)
        return "<no dictionary>";
    // A value that is not a string also reads as "<missing>".
    KSString* value = dynamic_cast<KSString*>(dictionary->objectForKey(std::string(key)));
    return value ? value->getString() : "<missing>";
}

std::vector<uint32_t> tilesOf(const KSTMXLayerInfo* layer)
{
    // Copies exactly getTileCount entries, so a layer with short data gives a short vector.
    return std::vector<uint32_t>(layer->getTiles(), layer->getTiles() + layer->getTileCount());
}

KSTMXLayerInfo* layerAt(KSTMXMapInfo* info, uint32_t index)
{
    return static_cast<KSTMXLayerInfo*>(info->getLayers()->objectAtIndex(index));
}

KSTMXObjectGroup* groupAt(KSTMXMapInfo* info, uint32_t index)
{
    return static_cast<KSTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(index));
}

KSTMXTilesetInfo* tilesetAt(KSTMXMapInfo* info, uint32_t index)
{
    return static_cast<KSTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(index));
}

std::string dataElement(const std::string& attributes, const std::string& text)
{
    // Puts the encoded text on its own indented line, so every decoder must cope with the
    // whitespace around it.
    return "<data" + attributes + ">\n   " + text + "\n  </data>";
}

} // namespace

TEST_F(TilemapTest, ObjectsStoreTextsWithYCountedUpFromTheMapBottom)
{
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("objects.tmx", map(R"(
 <objectgroup name="PATH">
  <object name="PT1" type="way" x="40" y="160" width="80" height="80"/>
  <object x="7" y="0"/>
 </objectgroup>
 <objectgroup name="Shifted" x="1" y="2">
  <object name="S" x="10" y="20" width="80" height="80"/>
 </objectgroup>)")).c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getObjectGroups()->count(), 2u);

    KSTMXObjectGroup* path = groupAt(info, 0);
    EXPECT_EQ(path->getGroupName(), "PATH");
    KSDictionary* pt1 = path->objectNamed("PT1");
    // x is kept as written; only y is turned to count up from the bottom.
    EXPECT_EQ(textOf(pt1, "x"), "40");
    EXPECT_EQ(textOf(pt1, "y"), "720"); // 12 x 80 - 160 - 80
    EXPECT_EQ(textOf(pt1, "type"), "way");

    // Missing attributes read as empty texts.
    KSDictionary* bare = static_cast<KSDictionary*>(path->getObjects()->objectAtIndex(1));
    // An object with no such attributes still has each key, with an empty text.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        EXPECT_EQ(textOf(bare, key), "") << key;
    // With y = 0 and no height, y becomes 960 − 0 − 0.
    EXPECT_EQ(textOf(bare, "y"), "960");

    // Group offset in tiles becomes pixels and moves every object.
    KSTMXObjectGroup* shifted = groupAt(info, 1);
    // The group's x = 1 and y = 2 tiles times the 80-point tile give 80 and 160.
    EXPECT_FLOAT_EQ(shifted->getPositionOffset().x, 80.0f);
    EXPECT_FLOAT_EQ(shifted->getPositionOffset().y, 160.0f);
    KSDictionary* s = shifted->objectNamed("S");
    // The offset is added to x: 10 + 80 = 90.
    EXPECT_EQ(textOf(s, "x"), "90");
    EXPECT_EQ(textOf(s, "y"), "700"); // 960 - (20 + 160) - 80
}

TEST_F(TilemapTest, PropertiesGoToTheRecordOfTheirParentElement)
{
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("props.tmx", map(R"(
 <properties><property name="style" value="2"/></properties>
 <tileset name="t" firstgid="5" tilewidth="80" tileheight="80">
  <properties><property name="loose" value="in tileset"/></properties>
  <image source="t.png"/>
  <tile id="3"><properties><property name="blocked" value="yes"/></properties></tile>
 </tileset>
 <layer name="ground" width="2" height="2">
  <properties><property name="ks_vertexz" value="-5"/></properties>
 </layer>
 <objectgroup name="PATH">
  <properties><property name="kind" value="road"/></properties>
  <object name="PT1" type="plain" x="0" y="0">
   <properties><property name="AT" value="3"/><property name="type" value="replaced"/></properties>
  </object>
 </objectgroup>
 <properties><property name="after" value="dropped"/></properties>)")).c_str());
    ASSERT_NE(info, nullptr);

    EXPECT_EQ(textOf(info->getProperties(), "style"), "2");
    // Inside a tile set but outside a tile the parent is still the map.
    EXPECT_EQ(textOf(info->getProperties(), "loose"), "in tileset");
    // After the map's last child ended, nothing takes properties.
    EXPECT_EQ(textOf(info->getProperties(), "after"), "<missing>");
    EXPECT_EQ(info->getParentElement(), kKSTMXPropertyNone);

    EXPECT_EQ(textOf(layerAt(info, 0)->getProperties(), "ks_vertexz"), "-5");
    EXPECT_EQ(textOf(groupAt(info, 0)->getProperties(), "kind"), "road");
    KSDictionary* pt1 = groupAt(info, 0)->objectNamed("PT1");
    EXPECT_EQ(textOf(pt1, "AT"), "3");
    // A property with the same name as an attribute replaces the attribute's text.
    EXPECT_EQ(textOf(pt1, "type"), "replaced");

    // Tile id 3 of a tile set starting at 5 is tile number 8.
    KSDictionary* tile = dynamic_cast<KSDictionary*>(info->getTileProperties()->objectForKey(8));
    EXPECT_EQ(textOf(tile, "blocked"), "yes");
    // Only the one tile that has properties gets an entry.
    EXPECT_EQ(info->getTileProperties()->count(), 1u);
}

TEST_F(TilemapTest, LayerDataDecodesPerDataElement)
{
    // The layers are, in order, zlib, plain, gzip, csv, broken, after and short; each decodes by
    // the attributes of its own data element.
    const std::string body =
        "<layer name=\"zlib\" width=\"2\" height=\"2\">" + dataElement(" encoding=\"base64\" compression=\"zlib\"", kZlibTiles) + "</layer>\n" +
        "<layer name=\"plain\" width=\"2\" height=\"2\">" + dataElement(" encoding=\"base64\"", kPlainTiles) + "</layer>\n" +
        "<layer name=\"gzip\" width=\"2\" height=\"2\">" + dataElement(" encoding=\"base64\" compression=\"gzip\"", kGzipTiles) + "</layer>\n" +
        "<layer name=\"csv\" width=\"2\" height=\"2\">" + dataElement(" encoding=\"csv\"", "1,2,3,4") + "</layer>\n" +
        // Compressed flags must not carry over, and text is not kept from a failed decode.
        "<layer name=\"broken\" width=\"2\" height=\"2\">" + dataElement(" encoding=\"base64\" compression=\"zlib\"", kPlainTiles) + "</layer>\n" +
        "<layer name=\"after\" width=\"2\" height=\"2\">" + dataElement(" encoding=\"base64\"", kPlainTiles) + "</layer>\n" +
        "<layer name=\"short\" width=\"2\" height=\"2\">" + dataElement(" encoding=\"base64\"", "BQAAAAYAAIA=") + "</layer>";
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("layers.tmx", map(body)).c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 7u);

    const std::vector<uint32_t> expected = {1, 2, 3, 4};
    EXPECT_EQ(tilesOf(layerAt(info, 0)), expected);
    EXPECT_EQ(tilesOf(layerAt(info, 1)), expected);
    EXPECT_EQ(tilesOf(layerAt(info, 2)), expected);
    // CSV encoding is not decoded and leaves the layer without tiles.
    EXPECT_EQ(layerAt(info, 3)->getTiles(), nullptr);
    // Plain base64 marked as zlib fails to inflate, which leaves no tiles.
    EXPECT_EQ(layerAt(info, 4)->getTiles(), nullptr);
    // The next layer, plain base64, decodes normally, so neither the compression flag nor the
    // failed text carried over.
    EXPECT_EQ(tilesOf(layerAt(info, 5)), expected);
    // Short data keeps what it has; readers treat the rest as empty.
    EXPECT_EQ(tilesOf(layerAt(info, 6)), (std::vector<uint32_t>{5, 0x80000006u}));
}

TEST_F(TilemapTest, LayerAttributes)
{
    struct Case {
        const char* attributes;
        bool visible;
        uint8_t opacity;
    };
    // Opacity is the attribute times 255, cut to 8 bits: 0.5 gives 127.5 → 127; only visible="0"
    // hides a layer, while "false" leaves it visible.
    const Case cases[] = {
        {"", true, 255},
        {" opacity=\"0.5\"", true, 127},
        {" opacity=\"1\" visible=\"false\"", true, 255},
        {" visible=\"0\" opacity=\"0\"", false, 0},
        {" opacity=\"2\"", true, 254},   // 510 kept in 8 bits
        {" opacity=\"1e30\"", true, 255}, // clamped before it is cut to 8 bits
    };
    std::string body;
    for (const Case& c : cases)
        body += std::string("<layer name=\"l\" width=\"3\" height=\"2\" x=\"1\" y=\"-2\"") + c.attributes + "/>\n";
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("attrs.tmx", map(body)).c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), std::size(cases));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        KSTMXLayerInfo* layer = layerAt(info, i);
        EXPECT_EQ(layer->m_bVisible, cases[i].visible) << cases[i].attributes;
        EXPECT_EQ(layer->m_cOpacity, cases[i].opacity) << cases[i].attributes;
        EXPECT_FLOAT_EQ(layer->m_tLayerSize.width, 3.0f);
        EXPECT_FLOAT_EQ(layer->m_tOffset.y, -2.0f);
        // No data element is present, so the smallest GID stays at its initial value.
        EXPECT_EQ(layer->m_uMinGID, KSTMXLayerInfo::kInitialMinGid);
    }
}

TEST_F(TilemapTest, MapElementAndOrientation)
{
    struct Case {
        const char* orientation;
        int32_t expected;
    };
    // "staggered" is not recognised and falls back to orthogonal.
    for (const Case& c : {Case{"orthogonal", kKSTMXOrientationOrtho}, Case{"isometric", kKSTMXOrientationIso},
                          Case{"hexagonal", kKSTMXOrientationHex}, Case{"staggered", kKSTMXOrientationOrtho}}) {
        const std::string text = std::string("<map version=\"0.9\" orientation=\"") + c.orientation +
                                 "\" width=\"20\" height=\"12\" tilewidth=\"80\" tileheight=\"40\"/>";
        KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("o.tmx", text).c_str());
        ASSERT_NE(info, nullptr) << c.orientation;
        EXPECT_EQ(info->getOrientation(), c.expected) << c.orientation;
        EXPECT_FLOAT_EQ(info->getMapSize().width, 20.0f);
        EXPECT_FLOAT_EQ(info->getMapSize().height, 12.0f);
        EXPECT_FLOAT_EQ(info->getTileSize().height, 40.0f);
    }
}

TEST_F(TilemapTest, PolygonPointsWithGroupOffset)
{
    // Group h is offset by one tile, 80 points, on each axis, so its points 1,2 and 7 should read
    // 81,82 and 87.
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("poly.tmx", map(R"(
 <objectgroup name="g"><object name="a" x="0" y="0"><polygon points="0,0 40,0 40,40"/></object></objectgroup>
 <objectgroup name="h" x="1" y="1"><object name="b" x="0" y="0"><polygon points="1,2 7"/></object></objectgroup>)"))
                                                  .c_str());
    ASSERT_NE(info, nullptr);
    auto pointsOf = [](KSDictionary* object) {
        std::vector<std::string> out;
        // Points are stored as an array of dictionaries holding x and y texts.
        KSArray* points = dynamic_cast<KSArray*>(object->objectForKey(std::string("points")));
        KSObject* point = nullptr;
        KS_ARRAY_FOREACH(points, point)
        {
            out.push_back(textOf(static_cast<KSDictionary*>(point), "x") + "," +
                          textOf(static_cast<KSDictionary*>(point), "y"));
        }
        return out;
    };
    EXPECT_EQ(pointsOf(groupAt(info, 0)->objectNamed("a")), (std::vector<std::string>{"0,0", "40,0", "40,40"}));
    // y is not turned upwards; a pair without y has no "y".
    EXPECT_EQ(pointsOf(groupAt(info, 1)->objectNamed("b")), (std::vector<std::string>{"81,82", "87,<missing>"}));
}

TEST_F(TilemapTest, ObjectNamedAnswersTheFirstMatchExactly)
{
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("names.tmx", map(R"(
 <objectgroup name="g">
  <object name="Twin" type="first" x="0" y="0"/>
  <object name="Twin" type="second" x="0" y="0"/>
 </objectgroup>)")).c_str());
    ASSERT_NE(info, nullptr);
    KSTMXObjectGroup* group = groupAt(info, 0);
    // Of two objects named Twin the first is returned; the match is case-sensitive, and a null
    // name or an empty group gives null.
    EXPECT_EQ(textOf(group->objectNamed("Twin"), "type"), "first");
    EXPECT_EQ(group->objectNamed("twin"), nullptr);
    EXPECT_EQ(group->objectNamed(nullptr), nullptr);
    EXPECT_EQ(KSTMXObjectGroup::create()->objectNamed("Twin"), nullptr);
}

TEST_F(TilemapTest, TextureRectangles)
{
    struct Case {
        float imageWidth;
        float tileWidth;
        uint32_t spacing;
        uint32_t margin;
        uint32_t gid;
        KSRect expected;
    };
    // A 64-wide image of 16-point tiles has 4 columns, so gid 6, index 5, is column 1, row 1 at
    // (16, 16); margin 1 and spacing 2 in 74 points also give 4 columns, and column 1 starts at 1
    // + 1 × (16 + 2) = 19.
    const Case cases[] = {
        {64, 16, 0, 0, 1, KSRect(0, 0, 16, 16)},
        {64, 16, 0, 0, 6, KSRect(16, 16, 16, 16)},
        {74, 16, 2, 1, 6, KSRect(19, 19, 16, 16)},                       // 4 columns
        {64, 16, 0, 0, 2 | kKSTMXTileHorizontalFlag, KSRect(16, 0, 16, 16)}, // flags ignored
        {15, 16, 0, 0, 1, KSRectZero},                                    // narrower than a tile
        {0, 16, 0, 0, 1, KSRectZero},                                     // image size not known
        {64, 0, 0, 0, 1, KSRectZero},                                     // tile width 0
    };
    for (const Case& c : cases) {
        // Only the fields the rectangle depends on are set; with first GID 1 the tile index is gid
        // − 1.
        KSTMXTilesetInfo* tileset = KSTMXTilesetInfo::create();
        tileset->m_uFirstGid = 1;
        tileset->m_tTileSize = KSSize(c.tileWidth, 16);
        tileset->m_uSpacing = c.spacing;
        tileset->m_uMargin = c.margin;
        tileset->m_tImageSize = KSSize(c.imageWidth, 64);
        const KSRect rect = tileset->textureRectForGID(c.gid);
        EXPECT_TRUE(rect.equals(c.expected)) << c.imageWidth << " " << c.gid << ": " << rect.origin.x << ","
                                             << rect.origin.y << " " << rect.size.width;
    }
}

TEST_F(TilemapTest, ExternalTilesetTakesTheMapsFirstGid)
{
    // The file's firstgid of 99 is to be replaced by the 7 given in the map that refers to it.
    writeFile("set.tsx", R"(<?xml version="1.0"?>
<tileset name="ext" firstgid="99" tilewidth="80" tileheight="80" spacing="2" margin="1">
 <image source="ext.png"/>
 <tile id="1"><properties><property name="p" value="v"/></properties></tile>
</tileset>)");
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("ext.tmx", map(R"(
 <tileset firstgid="7" source="set.tsx"/>
 <tileset firstgid="30" source="missing.tsx"/>
 <tileset name="inline" firstgid="40" tilewidth="80" tileheight="80"><image source="sub/in.png"/></tileset>)"))
                                                  .c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    KSTMXTilesetInfo* external = tilesetAt(info, 0);
    EXPECT_EQ(external->m_sName, "ext");
    EXPECT_EQ(external->m_uFirstGid, 7u);
    EXPECT_EQ(external->m_uSpacing, 2u);
    EXPECT_EQ(external->m_uMargin, 1u);
    EXPECT_EQ(external->m_sSourceImage, dir().file("ext.png"));
    // Tile id 1 in the file plus first GID 7 gives GID 8.
    EXPECT_EQ(textOf(dynamic_cast<KSDictionary*>(info->getTileProperties()->objectForKey(8)), "p"), "v");
    // The missing file hands its first GID to nobody.
    EXPECT_EQ(tilesetAt(info, 1)->m_uFirstGid, 40u);
    // Image paths are resolved against the folder of the file that names them.
    EXPECT_EQ(tilesetAt(info, 1)->m_sSourceImage, dir().file("sub/in.png"));
}

TEST_F(TilemapTest, ExternalTilesetsDoNotNest)
{
    // A tile-set file naming itself, and a map naming itself as a tile set.
    writeFile("self.tsx", R"(<tileset name="self" tilewidth="8" tileheight="8"><tileset source="self.tsx"/></tileset>)");
    // The map names itself as a tile-set source, alongside the tile-set file that names itself.
    const std::string mapPath = writeFile("loop.tmx", map(R"(
 <tileset firstgid="1" source="self.tsx"/>
 <tileset firstgid="50" source="loop.tmx"/>
 <layer name="only" width="1" height="1"/>
 <objectgroup name="g"><object name="o" x="0" y="0"/></objectgroup>)"));
    KSTMXMapInfo* info = KSTMXMapInfo::create(mapPath.c_str());
    ASSERT_NE(info, nullptr);
    // Neither the nested source in self.tsx nor the map read as a tile set adds a tile set.
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    EXPECT_EQ(tilesetAt(info, 0)->m_sName, "self");
    // The map read as a tile-set file adds no layers or groups of its own.
    EXPECT_EQ(info->getLayers()->count(), 1u);
    EXPECT_EQ(info->getObjectGroups()->count(), 1u);
    EXPECT_EQ(groupAt(info, 0)->getObjects()->count(), 1u);
}

TEST_F(TilemapTest, DamagedMapsFailWithoutACrash)
{
    const std::string whole = map("<layer name=\"l\" width=\"2\" height=\"2\">" +
                                  dataElement(" encoding=\"base64\" compression=\"zlib\"", kZlibTiles) + "</layer>");
    // Each text must make create return null: empty, cut mid-file, mismatched tags, a repeated
    // attribute, or not XML at all.
    const std::string damaged[] = {
        "",
        whole.substr(0, whole.size() / 2),         // truncated
        "<map width=\"2\"><layer></map>",          // mismatched elements
        "<map width=\"2\" width=\"3\"/>",          // repeated attribute
        "not xml at all",
    };
    for (const std::string& text : damaged)
        EXPECT_EQ(KSTMXMapInfo::create(writeFile("bad.tmx", text).c_str()), nullptr) << text;
    // A file that does not exist and a null path give null too.
    EXPECT_EQ(KSTMXMapInfo::create(dir().file("absent.tmx").c_str()), nullptr);
    EXPECT_EQ(KSTMXMapInfo::create(nullptr), nullptr);
}

TEST_F(TilemapTest, ElementsWithoutTheirRecordAreIgnored)
{
    // Each element refers to a record that does not exist yet.
    KSTMXMapInfo* info = KSTMXMapInfo::create(writeFile("orphans.tmx", map(R"(
 <image source="x.png"/>
 <tile id="1"><properties><property name="p" value="1"/></properties></tile>
 <data encoding="base64">AQAAAA==</data>
 <object name="o" x="1" y="1"><properties><property name="q" value="2"/></properties>
  <polygon points="1,1"/></object>
 <layer name="huge" width="1e30" height="-5">
  <data encoding="base64" compression="zlib">eJxjZGBgYAJiZiBmAWIAAGAACw==</data>
 </layer>)")).c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTilesets()->count(), 0u);
    EXPECT_EQ(info->getObjectGroups()->count(), 0u);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    EXPECT_EQ(textOf(info->getProperties(), "p"), "<missing>");
    // The orphan elements are dropped, and the layer's four tiles come from its data regardless of
    // its width of 1e30 and height of −5.
    EXPECT_EQ(tilesOf(layerAt(info, 0)), (std::vector<uint32_t>{1, 2, 3, 4}));
}

// tiled_map.tmx and tiles.tsx were written by the Tiled map editor (1.8.2),
// exported from a JSON map with gzip-compressed base64 layers.
TEST_F(TilemapTest, ReadsAMapSavedByTiled)
{
    // The folder comes from the build's KS_TEST_DATA_DIR definition.
    const std::string file = std::string(KS_TEST_DATA_DIR) + "/tiled_map.tmx";
    KSTMXMapInfo* info = KSTMXMapInfo::create(file.c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), kKSTMXOrientationOrtho);
    EXPECT_TRUE(info->getMapSize().equals(KSSize(4, 3)));
    EXPECT_TRUE(info->getTileSize().equals(KSSize(8, 8)));
    EXPECT_EQ(textOf(info->getProperties(), "style"), "2");

    ASSERT_EQ(info->getTilesets()->count(), 1u);
    KSTMXTilesetInfo* tileset = tilesetAt(info, 0);
    EXPECT_EQ(tileset->m_sName, "tiles");
    EXPECT_EQ(tileset->m_uFirstGid, 1u);
    EXPECT_EQ(tileset->m_sSourceImage, std::string(KS_TEST_DATA_DIR) + "/tiles.png");
    EXPECT_EQ(textOf(dynamic_cast<KSDictionary*>(info->getTileProperties()->objectForKey(3)), "blocked"), "1");

    ASSERT_EQ(info->getLayers()->count(), 2u);
    KSTMXLayerInfo* ground = layerAt(info, 0);
    EXPECT_EQ(ground->m_sName, "ground");
    EXPECT_TRUE(ground->m_bVisible);
    EXPECT_EQ(textOf(ground->getProperties(), "kind"), "floor");
    // GIDs with their high bits set are kept exactly as read, flags included.
    const std::vector<uint32_t> tiles = {1, 2, 3, 4, 0, 0x80000001u, 0x40000002u, 0x20000003u, 4, 3, 2, 1};
    EXPECT_EQ(tilesOf(ground), tiles);
    EXPECT_FALSE(layerAt(info, 1)->m_bVisible);
    // The hidden second layer holds the same tiles.
    EXPECT_EQ(tilesOf(layerAt(info, 1)), tiles);

    ASSERT_EQ(info->getObjectGroups()->count(), 1u);
    KSTMXObjectGroup* path = groupAt(info, 0);
    EXPECT_EQ(path->getGroupName(), "PATH");
    EXPECT_EQ(textOf(path->getProperties(), "group"), "paths");
    KSDictionary* pt1 = path->objectNamed("PT1");
    EXPECT_EQ(textOf(pt1, "x"), "8");
    EXPECT_EQ(textOf(pt1, "y"), "16"); // 24 - 0 - 8
    EXPECT_EQ(textOf(pt1, "type"), "way");
    EXPECT_EQ(textOf(pt1, "AT"), "3");
    EXPECT_EQ(textOf(path->objectNamed("PT2"), "y"), "0");
    // Area is read with a points array.
    EXPECT_NE(path->objectNamed("Area")->objectForKey(std::string("points")), nullptr);
}
