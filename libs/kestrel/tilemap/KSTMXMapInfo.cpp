/*
 * Reads a TMX map through a SAX parser whose callbacks are the member handlers. startElement sends
 * each element to a start handler that appends tile sets, layers, object groups and objects to
 * arrays, and m_nParentElement records which of them the next property belongs to. Base64 layer
 * data is collected by textHandler between startData and endData, then decoded, optionally
 * inflated and handed to the last layer as little-endian tile numbers. An external tile-set file
 * is read by a nested parseFile while m_nExternalDepth is raised, so only its tile-set, image,
 * tile and property elements take effect. initForFile must run first, as it creates the arrays the
 * handlers append to.
 */
#include "tilemap/KSTMXMapInfo.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "base/KSString.h"
#include "platform/KSLog.h"
#include "support/KSFileUtils.h"
#include "support/KSSAXParser.h"
#include "support/ZipUtils.h"
#include "support/base64.h"
#include "tilemap/KSTMXLayerInfo.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTilesetInfo.h"
#include "tilemap/ksTMXNumbers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sstream>

namespace kestrel {

namespace {

// The inflation buffer grows on demand; a hostile layer size must not make
// the first allocation huge.
constexpr double kMaxInflateHint = 16.0 * 1024 * 1024;

KSString* text(const std::string& value)
{
    return KSString::create(value);
}

KSString* integerText(int64_t value)
{
    // The 64-bit sums built by the handlers pass through ksTMXClampInt before %d formats them.
    return KSString::createWithFormat("%d", ksTMXClampInt(value));
}

} // namespace

// Attribute lookup over the parser's name/value list; the first occurrence of
// a name counts and a missing attribute reads as the empty text.
class KSTMXMapInfo::Attributes {
public:
    explicit Attributes(const char** atts) : m_atts(atts) {}

    const char* get(const char* name) const
    {
        // atts is a null-terminated list of name, value pairs, so the loop steps by two; a null
        // list reads as having no attributes.
        for (const char** entry = m_atts; entry && entry[0]; entry += 2) {
            if (std::strcmp(entry[0], name) == 0)
                return entry[1] ? entry[1] : "";
        }
        return "";
    }
    std::string string(const char* name) const { return get(name); }
    int32_t integer(const char* name) const { return ksTMXInt(get(name)); }
    float number(const char* name) const { return ksTMXFloat(get(name)); }

private:
    const char** m_atts;
};

KSTMXMapInfo::KSTMXMapInfo() = default;

KSTMXMapInfo::~KSTMXMapInfo()
{
    KS_SAFE_RELEASE(m_pLayers);
    KS_SAFE_RELEASE(m_pTilesets);
    KS_SAFE_RELEASE(m_pObjectGroups);
    KS_SAFE_RELEASE(m_pProperties);
    KS_SAFE_RELEASE(m_pTileProperties);
}

KSTMXMapInfo* KSTMXMapInfo::create(const char* tmxFile)
{
    KSTMXMapInfo* info = new KSTMXMapInfo();
    // Both steps must succeed; otherwise the record is deleted and null returned.
    if (info->initForFile(tmxFile, nullptr) && info->parseFile(tmxFile)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

bool KSTMXMapInfo::initForFile(const char* tmxFile, const char* resourcePath)
{
    setTilesets(KSArray::create());
    setLayers(KSArray::create());
    if (tmxFile)
        m_sTMXFileName = KSFileUtils::sharedFileUtils()->fullPathForFilename(tmxFile);
    if (resourcePath)
        m_sResources = resourcePath;
    setObjectGroups(KSArray::createWithCapacity(4));
    setProperties(KSDictionary::create());
    // Released first so a second initForFile does not leak an earlier dictionary; the new one is
    // released in the destructor.
    KS_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = new KSDictionary();
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = kKSTMXLayerAttribNone;
    m_nParentElement = kKSTMXPropertyNone;
    m_uCurrentFirstGID = 0;
    return true;
}

bool KSTMXMapInfo::parseFile(const char* tmxFile)
{
    if (!tmxFile)
        return false;
    // Each call has its own parser, so readExternalTileset can parse another file from inside a
    // callback of this one.
    KSSAXParser parser;
    if (!parser.init("UTF-8"))
        return false;
    parser.setDelegator(this);
    const std::string path = KSFileUtils::sharedFileUtils()->fullPathForFilename(tmxFile);
    return parser.parse(path.c_str());
}

void KSTMXMapInfo::setLayers(KSArray* layers)
{
    KS_SAFE_RETAIN(layers);
    KS_SAFE_RELEASE(m_pLayers);
    m_pLayers = layers;
}

void KSTMXMapInfo::setTilesets(KSArray* tilesets)
{
    KS_SAFE_RETAIN(tilesets);
    KS_SAFE_RELEASE(m_pTilesets);
    m_pTilesets = tilesets;
}

void KSTMXMapInfo::setObjectGroups(KSArray* groups)
{
    KS_SAFE_RETAIN(groups);
    KS_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

void KSTMXMapInfo::setProperties(KSDictionary* properties)
{
    KS_SAFE_RETAIN(properties);
    KS_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

KSTMXTilesetInfo* KSTMXMapInfo::lastTileset() const
{
    return m_pTilesets ? static_cast<KSTMXTilesetInfo*>(m_pTilesets->lastObject()) : nullptr;
}

KSTMXLayerInfo* KSTMXMapInfo::lastLayer() const
{
    return m_pLayers ? static_cast<KSTMXLayerInfo*>(m_pLayers->lastObject()) : nullptr;
}

KSTMXObjectGroup* KSTMXMapInfo::lastObjectGroup() const
{
    return m_pObjectGroups ? static_cast<KSTMXObjectGroup*>(m_pObjectGroups->lastObject()) : nullptr;
}

KSDictionary* KSTMXMapInfo::lastObject() const
{
    // The most recent object of the most recent group, which startProperty and startPolygon add
    // to.
    KSTMXObjectGroup* group = lastObjectGroup();
    if (!group || !group->getObjects())
        return nullptr;
    return static_cast<KSDictionary*>(group->getObjects()->lastObject());
}

std::string KSTMXMapInfo::pathBesideMap(const std::string& name, bool slashAfterEmptyResources) const
{
    // A map at maps/level.tmx resolves tiles.png to maps/tiles.png. Without a directory in the map
    // path the resource path is used, and the flag decides whether an empty one still gets the
    // separator.
    const size_t slash = m_sTMXFileName.rfind('/');
    if (slash != std::string::npos)
        return m_sTMXFileName.substr(0, slash + 1) + name;
    if (m_sResources.empty() && !slashAfterEmptyResources)
        return name;
    return m_sResources + "/" + name;
}

void KSTMXMapInfo::startElement(void*, const char* name, const char** atts)
{
    if (!name)
        return;
    const Attributes attributes(atts);
    const std::string element(name);
    // An external tile-set file contributes its tile set only.
    const bool mapContent = m_nExternalDepth == 0;
    if (element == "map") {
        if (mapContent)
            startMap(attributes);
    } else if (element == "tileset") {
        // Tile-set, image, tile and property elements are handled inside external files too, since
        // those make up a tile-set file.
        startTileset(attributes);
    } else if (element == "image") {
        startImage(attributes);
    } else if (element == "tile") {
        startTile(attributes);
    } else if (element == "layer") {
        if (mapContent)
            startLayer(attributes);
    } else if (element == "data") {
        if (mapContent)
            startData(attributes);
    } else if (element == "objectgroup") {
        if (mapContent)
            startObjectGroup(attributes);
    } else if (element == "object") {
        if (mapContent)
            startObject(attributes);
    } else if (element == "property") {
        startProperty(attributes);
    } else if (element == "polygon") {
        if (mapContent)
            startPolygon(attributes);
    }
}

void KSTMXMapInfo::startMap(const Attributes& attributes)
{
    const std::string orientation = attributes.string("orientation");
    // An unknown orientation leaves the previous value in place.
    if (orientation == "orthogonal")
        m_nOrientation = kKSTMXOrientationOrtho;
    else if (orientation == "isometric")
        m_nOrientation = kKSTMXOrientationIso;
    else if (orientation == "hexagonal")
        m_nOrientation = kKSTMXOrientationHex;
    // Map size is in tiles and tile size in pixels; startObject multiplies them to flip y.
    m_tMapSize = KSSize(attributes.number("width"), attributes.number("height"));
    m_tTileSize = KSSize(attributes.number("tilewidth"), attributes.number("tileheight"));
    m_nParentElement = kKSTMXPropertyMap;
}

void KSTMXMapInfo::startTileset(const Attributes& attributes)
{
    const std::string source = attributes.string("source");
    if (!source.empty()) {
        readExternalTileset(source, attributes);
        return;
    }
    KSTMXTilesetInfo* tileset = KSTMXTilesetInfo::create();
    tileset->m_sName = attributes.string("name");
    // A first GID set by readExternalTileset applies only to the first tile set that follows, then
    // is cleared.
    if (m_uCurrentFirstGID != 0) {
        tileset->m_uFirstGid = m_uCurrentFirstGID;
        m_uCurrentFirstGID = 0;
    } else {
        tileset->m_uFirstGid = static_cast<uint32_t>(attributes.integer("firstgid"));
    }
    tileset->m_uSpacing = static_cast<uint32_t>(attributes.integer("spacing"));
    tileset->m_uMargin = static_cast<uint32_t>(attributes.integer("margin"));
    tileset->m_tTileSize = KSSize(attributes.number("tilewidth"), attributes.number("tileheight"));
    m_pTilesets->addObject(tileset);
}

void KSTMXMapInfo::readExternalTileset(const std::string& source, const Attributes& attributes)
{
    if (m_nExternalDepth > 0) {
        // A tile-set file naming another (or itself) would read without end.
        KSLog("TMX: tile set %s inside an external tile set ignored", source.c_str());
        return;
    }
    const std::string path = KSFileUtils::sharedFileUtils()->fullPathForFilename(pathBesideMap(source, true).c_str());
    // The first GID comes from the referring element in the map and reaches startTileset through
    // m_uCurrentFirstGID.
    m_uCurrentFirstGID = static_cast<uint32_t>(attributes.integer("firstgid"));
    // While the depth is raised, startElement skips map content and endElement does nothing.
    ++m_nExternalDepth;
    if (!parseFile(path.c_str()))
        KSLog("TMX: external tile set %s not read", source.c_str());
    --m_nExternalDepth;
    // A file without a tile set must not hand its first GID to the next one.
    m_uCurrentFirstGID = 0;
}

void KSTMXMapInfo::startImage(const Attributes& attributes)
{
    KSTMXTilesetInfo* tileset = lastTileset();
    if (!tileset)
        return;
    // The image path is relative to the map's directory; an image before any tile set is ignored.
    tileset->m_sSourceImage = pathBesideMap(attributes.string("source"), false);
}

void KSTMXMapInfo::startTile(const Attributes& attributes)
{
    KSTMXTilesetInfo* tileset = lastTileset();
    if (!tileset) {
        m_nParentElement = kKSTMXPropertyNone;
        return;
    }
    // Tile ids are local to their tile set: id 5 in a set with first GID 1 is GID 6. A second tile
    // element with the same GID replaces its property dictionary.
    m_uParentGID = tileset->m_uFirstGid + static_cast<uint32_t>(attributes.integer("id"));
    m_pTileProperties->setObject(KSDictionary::create(), static_cast<int32_t>(m_uParentGID));
    m_nParentElement = kKSTMXPropertyTile;
}

void KSTMXMapInfo::startLayer(const Attributes& attributes)
{
    KSTMXLayerInfo* layer = KSTMXLayerInfo::create();
    layer->m_sName = attributes.string("name");
    layer->m_tLayerSize = KSSize(attributes.number("width"), attributes.number("height"));
    // Only the exact text 0 hides the layer.
    layer->m_bVisible = attributes.string("visible") != "0";
    const char* opacity = attributes.get("opacity");
    if (*opacity == '\0') {
        layer->m_cOpacity = 255;
    } else {
        // Opacity is a fraction scaled to 255, so 1 gives 255; only the low 8 bits of the scaled
        // value are kept.
        const int64_t scaled = ksTMXTruncate(std::atof(opacity) * 255.0);
        layer->m_cOpacity = static_cast<uint8_t>(scaled & 0xFF);
    }
    // The offset stays in tiles; KSTMXLayer scales it by the tile size.
    layer->m_tOffset = KSPoint(attributes.number("x"), attributes.number("y"));
    m_pLayers->addObject(layer);
    m_nParentElement = kKSTMXPropertyLayer;
}

void KSTMXMapInfo::startData(const Attributes& attributes)
{
    // Each data element is decoded by its own encoding, from its own text.
    m_nLayerAttribs = kKSTMXLayerAttribNone;
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    // Data in any other encoding collects no text, so endData leaves that layer without tiles.
    if (attributes.string("encoding") != "base64")
        return;
    m_nLayerAttribs = kKSTMXLayerAttribBase64;
    m_bStoringCharacters = true;
    const std::string compression = attributes.string("compression");
    if (compression == "gzip")
        m_nLayerAttribs |= kKSTMXLayerAttribGzip;
    else if (compression == "zlib")
        m_nLayerAttribs |= kKSTMXLayerAttribZlib;
}

void KSTMXMapInfo::startObjectGroup(const Attributes& attributes)
{
    KSTMXObjectGroup* group = KSTMXObjectGroup::create();
    group->setGroupName(attributes.string("name"));
    // The group offset is given in tiles and stored in pixels.
    group->setPositionOffset(KSPoint(attributes.number("x") * m_tTileSize.width,
                                     attributes.number("y") * m_tTileSize.height));
    m_pObjectGroups->addObject(group);
    m_nParentElement = kKSTMXPropertyObjectGroup;
}

void KSTMXMapInfo::startObject(const Attributes& attributes)
{
    KSTMXObjectGroup* group = lastObjectGroup();
    if (!group) {
        m_nParentElement = kKSTMXPropertyNone;
        return;
    }
    KSDictionary* object = KSDictionary::create();
    // These fields are stored as text exactly as given.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        object->setObject(text(attributes.string(key)), key);

    const KSPoint& offset = group->getPositionOffset();
    const int64_t x = int64_t{attributes.integer("x")} + ksTMXTruncate(offset.x);
    object->setObject(integerText(x), "x");

    // The file counts y down from the top edge; stored y counts up from the
    // bottom of the map to the object's lower edge.
    const int64_t mapHeight = ksTMXTruncate(m_tMapSize.height * m_tTileSize.height);
    const int64_t top = int64_t{attributes.integer("y")} + ksTMXTruncate(offset.y);
    // On a map 20 tiles of 32 pixels high (640), an object at y 100 that is 32 high is stored at y
    // 508.
    const int64_t y = mapHeight - top - attributes.integer("height");
    object->setObject(integerText(y), "y");

    group->getObjects()->addObject(object);
    m_nParentElement = kKSTMXPropertyObject;
}

void KSTMXMapInfo::startProperty(const Attributes& attributes)
{
    KSDictionary* target = nullptr;
    switch (m_nParentElement) {
    case kKSTMXPropertyMap:
        target = m_pProperties;
        break;
    case kKSTMXPropertyLayer:
        if (KSTMXLayerInfo* layer = lastLayer())
            target = layer->getProperties();
        break;
    case kKSTMXPropertyObjectGroup:
        if (KSTMXObjectGroup* group = lastObjectGroup())
            target = group->getProperties();
        break;
    case kKSTMXPropertyObject:
        target = lastObject();
        break;
    case kKSTMXPropertyTile:
        // The dictionary startTile created for the current GID.
        target = dynamic_cast<KSDictionary*>(m_pTileProperties->objectForKey(static_cast<int32_t>(m_uParentGID)));
        break;
    default:
        break;
    }
    // A property with no matching parent, or whose parent record is missing, is dropped.
    if (target)
        target->setObject(text(attributes.string("value")), attributes.string("name"));
}

void KSTMXMapInfo::startPolygon(const Attributes& attributes)
{
    KSTMXObjectGroup* group = lastObjectGroup();
    KSDictionary* object = lastObject();
    if (!group || !object)
        return;
    const int64_t offsetX = ksTMXTruncate(group->getPositionOffset().x);
    const int64_t offsetY = ksTMXTruncate(group->getPositionOffset().y);
    KSArray* points = KSArray::create();
    // Points are space-separated x,y pairs such as 0,0 32,0 32,32; each gets the group's pixel
    // offset added and keeps the file's downward y, unlike the object's own y.
    std::stringstream pairs(attributes.string("points"));
    std::string pair;
    while (std::getline(pairs, pair, ' ')) {
        std::stringstream coordinates(pair);
        std::string xText;
        std::string yText;
        std::getline(coordinates, xText, ',');
        KSDictionary* point = KSDictionary::create();
        point->setObject(integerText(ksTMXInt(xText.c_str()) + offsetX), "x");
        // A pair without a comma stores x only.
        if (std::getline(coordinates, yText, ','))
            point->setObject(integerText(ksTMXInt(yText.c_str()) + offsetY), "y");
        points->addObject(point);
    }
    object->setObject(points, "points");
}

void KSTMXMapInfo::endElement(void*, const char* name)
{
    // End tags of an external file change nothing, so the map's parent element survives the nested
    // parse.
    if (!name || m_nExternalDepth > 0)
        return;
    const std::string element(name);
    // Closing a map, layer, object group or object clears the property parent, so a later property
    // is not attached to a closed element.
    if (element == "data")
        endData();
    else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object")
        m_nParentElement = kKSTMXPropertyNone;
}

void KSTMXMapInfo::endData()
{
    m_bStoringCharacters = false;
    // Only base64 data has been collected; other encodings leave nothing to decode.
    if (!(m_nLayerAttribs & kKSTMXLayerAttribBase64))
        return;
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(m_sCurrentString.data()),
                                           static_cast<unsigned int>(m_sCurrentString.size()), &decoded);
    // A failed decode leaves the layer without tiles.
    if (!decoded)
        return;

    KSTMXLayerInfo* layer = lastLayer();
    unsigned char* bytes = decoded;
    int length = decodedLength;
    if (m_nLayerAttribs & (kKSTMXLayerAttribGzip | kKSTMXLayerAttribZlib)) {
        double hint = 0.0;
        // The inflation size hint is four bytes per cell, so a 30 x 20 layer hints 2400 bytes; a
        // NaN or out-of-range hint is brought into 0 to kMaxInflateHint.
        if (layer)
            hint = static_cast<double>(layer->m_tLayerSize.width) * layer->m_tLayerSize.height * 4.0;
        hint = std::isnan(hint) ? 0.0 : std::clamp(hint, 0.0, kMaxInflateHint);
        unsigned char* inflated = nullptr;
        length = ZipUtils::ksInflateMemoryWithHint(decoded, static_cast<unsigned int>(decodedLength), &inflated,
                                                   static_cast<unsigned int>(hint));
        // The base64 buffer is not needed once inflation has produced its own.
        delete[] decoded;
        if (!inflated)
            return;
        bytes = inflated;
    }

    if (layer) {
        // Each tile is four bytes; trailing bytes that make no whole tile are ignored.
        const uint32_t count = static_cast<uint32_t>(length) / 4;
        // If the allocation fails the layer gets no tiles rather than a partial array.
        uint32_t* tiles = count ? new (std::nothrow) uint32_t[count] : nullptr;
        for (uint32_t i = 0; tiles && i < count; ++i) {
            const unsigned char* b = bytes + size_t{i} * 4;
            // Little-endian: the bytes 01 00 00 80 give 0x80000001.
            tiles[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
        }
        // The layer record takes ownership of the new array.
        layer->setTiles(tiles, tiles ? count : 0);
    }
    // Freed whether or not a layer received tiles.
    delete[] bytes;
    m_sCurrentString.clear();
}

void KSTMXMapInfo::textHandler(void*, const char* s, int len)
{
    // The parser can deliver one element's text in several pieces, so each is appended until
    // endData.
    if (m_bStoringCharacters && s && len > 0)
        m_sCurrentString.append(s, static_cast<size_t>(len));
}

} // namespace kestrel
