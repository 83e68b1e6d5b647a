#pragma once

#include "base/KSObject.h"
#include "base/KSSize.h"
#include "support/KSSAXDelegator.h"

#include <cstdint>
#include <string>

namespace kestrel {

class KSArray;
class KSDictionary;
class KSTMXLayerInfo;
class KSTMXObjectGroup;
class KSTMXTilesetInfo;

enum : int32_t {
    kKSTMXOrientationOrtho = 0,
    kKSTMXOrientationHex = 1,
    kKSTMXOrientationIso = 2,
};

// Record that receives the next property element.
enum : int32_t {
    kKSTMXPropertyNone = 0,
    kKSTMXPropertyMap = 1,
    kKSTMXPropertyLayer = 2,
    kKSTMXPropertyObjectGroup = 3,
    kKSTMXPropertyObject = 4,
    kKSTMXPropertyTile = 5,
};

// Encoding of the layer data being read, as a bit set.
enum : int32_t {
    kKSTMXLayerAttribNone = 1 << 0,
    kKSTMXLayerAttribBase64 = 1 << 1,
    kKSTMXLayerAttribGzip = 1 << 2,
    kKSTMXLayerAttribZlib = 1 << 3,
};

// Reads a TMX map file into plain records: map and tile sizes, tile sets,
// tile layers with their decoded tile numbers, object groups and the
// property dictionaries of every element that has them.
class KSTMXMapInfo : public KSObject, public KSSAXDelegator {
public:
    KSTMXMapInfo();
    ~KSTMXMapInfo() override;

    // Null when the file is missing, empty or not well-formed XML.
    static KSTMXMapInfo* create(const char* tmxFile);

    bool initForFile(const char* tmxFile, const char* resourcePath);
    bool parseFile(const char* tmxFile);

    virtual int32_t getOrientation() const { return m_nOrientation; }
    virtual void setOrientation(int32_t orientation) { m_nOrientation = orientation; }
    virtual const KSSize& getMapSize() const { return m_tMapSize; }
    virtual void setMapSize(const KSSize& size) { m_tMapSize = size; }
    virtual const KSSize& getTileSize() const { return m_tTileSize; }
    virtual void setTileSize(const KSSize& size) { m_tTileSize = size; }
    virtual KSArray* getLayers() const { return m_pLayers; }
    virtual void setLayers(KSArray* layers);
    virtual KSArray* getTilesets() const { return m_pTilesets; }
    virtual void setTilesets(KSArray* tilesets);
    virtual KSArray* getObjectGroups() const { return m_pObjectGroups; }
    virtual void setObjectGroups(KSArray* groups);
    virtual int32_t getParentElement() const { return m_nParentElement; }
    virtual void setParentElement(int32_t element) { m_nParentElement = element; }
    virtual uint32_t getParentGID() const { return m_uParentGID; }
    virtual void setParentGID(uint32_t gid) { m_uParentGID = gid; }
    virtual int32_t getLayerAttribs() const { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int32_t attribs) { m_nLayerAttribs = attribs; }
    virtual bool getStoringCharacters() const { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual KSDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(KSDictionary* properties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    // Tile number to that tile's property dictionary.
    KSDictionary* getTileProperties() const { return m_pTileProperties; }
    const std::string& getTMXFileName() const { return m_sTMXFileName; }
    const std::string& getResources() const { return m_sResources; }

private:
    class Attributes;

    void startMap(const Attributes& attributes);
    void startTileset(const Attributes& attributes);
    void readExternalTileset(const std::string& source, const Attributes& attributes);
    void startImage(const Attributes& attributes);
    void startTile(const Attributes& attributes);
    void startLayer(const Attributes& attributes);
    void startData(const Attributes& attributes);
    void startObjectGroup(const Attributes& attributes);
    void startObject(const Attributes& attributes);
    void startProperty(const Attributes& attributes);
    void startPolygon(const Attributes& attributes);
    void endData();

    // Path of a file named in the map, relative to the map's folder.
    std::string pathBesideMap(const std::string& name, bool slashAfterEmptyResources) const;
    KSTMXTilesetInfo* lastTileset() const;
    KSTMXLayerInfo* lastLayer() const;
    KSTMXObjectGroup* lastObjectGroup() const;
    KSDictionary* lastObject() const;

    int32_t m_nOrientation = kKSTMXOrientationOrtho;
    KSSize m_tMapSize;
    KSSize m_tTileSize;
    KSArray* m_pLayers = nullptr;
    KSArray* m_pTilesets = nullptr;
    KSArray* m_pObjectGroups = nullptr;
    int32_t m_nParentElement = kKSTMXPropertyNone;
    uint32_t m_uParentGID = 0;
    int32_t m_nLayerAttribs = kKSTMXLayerAttribNone;
    bool m_bStoringCharacters = false;
    KSDictionary* m_pProperties = nullptr;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    KSDictionary* m_pTileProperties = nullptr;
    uint32_t m_uCurrentFirstGID = 0;
    // Depth of external tile-set files being read; they may not nest.
    int m_nExternalDepth = 0;
};

} // namespace kestrel
