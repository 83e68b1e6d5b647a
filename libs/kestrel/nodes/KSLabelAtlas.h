#pragma once

#include "nodes/KSLabelProtocol.h"
#include "textures/KSAtlasNode.h"

#include <cstdint>
#include <string>

namespace kestrel {

// A row of fixed-size cells from a character-map picture, one per byte of
// the text, looked up by character code from a first character.
class KSLabelAtlas : public KSAtlasNode, public KSLabelProtocol {
public:
    KSLabelAtlas() = default;

    // Null when the picture cannot be loaded or is smaller than one cell.
    static KSLabelAtlas* create(const char* text, const char* charMapFile, uint32_t itemWidth,
                                uint32_t itemHeight, uint32_t startCharMap);
    bool initWithString(const char* text, KSTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight,
                        uint32_t startCharMap);

    // The atlas grows to the longest text shown; shorter texts draw only
    // their own quads.
    void setString(const char* text) override;
    const char* getString() override { return m_sString.c_str(); }
    // Characters whose cell lies outside the picture are left blank.
    void updateAtlasValues() override;

private:
    std::string m_sString;
    uint32_t m_uMapStartChar = 0;
};

} // namespace kestrel
