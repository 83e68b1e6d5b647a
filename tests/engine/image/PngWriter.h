/*
 * Builds complete PNG files in memory: appendChunk frames one chunk with its big-endian length and
 * CRC, and makePng writes the signature, an IHDR header, optional PLTE and tRNS chunks, one
 * zlib-compressed IDAT and the closing IEND.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Builds PNG files of any colour type in memory, so that decoder cases need
// no binary fixtures.
struct PngPicture {
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t bitDepth = 8;
    uint8_t colorType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    std::vector<uint8_t> rows;  // unfiltered rows, without the filter byte
    std::vector<uint8_t> palette;
    std::vector<uint8_t> transparency;
};

inline void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(length >> shift));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers the four type bytes and the data, not the length.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(crc >> shift));
}

inline std::vector<uint8_t> makePng(const PngPicture& picture)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    for (uint32_t value : {picture.width, picture.height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(value >> shift));
    // Compression, filter and interlace methods are all 0.
    header.insert(header.end(), {picture.bitDepth, picture.colorType, 0, 0, 0});
    appendChunk(out, "IHDR", header);
    if (!picture.palette.empty())
        appendChunk(out, "PLTE", picture.palette);
    if (!picture.transparency.empty())
        appendChunk(out, "tRNS", picture.transparency);
    // Rows are split evenly by height; a height of 0 writes no rows.
    const size_t rowBytes = picture.height ? picture.rows.size() / picture.height : 0;
    std::vector<uint8_t> raw;
    for (uint32_t row = 0; row < picture.height; ++row) {
        // Filter type 0 before each row, so the decoder takes the bytes unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), picture.rows.begin() + row * rowBytes, picture.rows.begin() + (row + 1) * rowBytes);
    }
    // compressBound sizes the buffer for any outcome; it is then trimmed to the length compress
    // reports.
    uLongf packedLength = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedLength);
    compress(packed.data(), &packedLength, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedLength);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}
