/*
 * Writes header words least significant byte first and appends the pixel bytes after them.
 * Optional arguments let a test state a data length or metadata length that does not match the
 * bytes actually written, which the malformed-header tests rely on.
 */
#pragma once

#include <cstdint>
#include <vector>

// Builds PVR files in memory: the legacy version-2 header and version 3.
inline void put32(std::vector<uint8_t>& out, uint32_t value)
{
    // Least significant byte first, so 52 is written as the bytes 34 00 00 00 in hex.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

inline std::vector<uint8_t> makePvrV2(uint32_t pixelType, uint32_t width, uint32_t height,
                                      const std::vector<uint8_t>& data, uint32_t alphaMask = 0xFF,
                                      int64_t claimedLength = -1)
{
    // Thirteen 32-bit words make a 52-byte header, and the first word states that size.
    std::vector<uint8_t> out;
    put32(out, 52);
    // Height comes before width.
    put32(out, height);
    put32(out, width);
    // This word is 0 in every file written here, yet the level tests still find all levels from
    // the data.
    put32(out, 0);
    put32(out, pixelType);
    // The stated data length is the real byte count unless claimedLength is given, which may be
    // far larger than the data.
    put32(out, claimedLength < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(claimedLength));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // The alpha mask defaults to 0xFF; it is followed by the tag word and a surface count of 1.
    put32(out, alphaMask);
    put32(out, 0x21525650);
    put32(out, 1);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<uint8_t> makePvrV3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmaps,
                                      const std::vector<uint8_t>& data, uint32_t metadataLength = 0,
                                      int64_t claimedMetadata = -1)
{
    std::vector<uint8_t> out;
    // Version-3 files begin with this tag word, followed by a flags word of 0.
    put32(out, 0x03525650);
    put32(out, 0);
    // The 64-bit pixel format is split into two words, low word first.
    put32(out, static_cast<uint32_t>(pixelFormat));
    put32(out, static_cast<uint32_t>(pixelFormat >> 32));
    put32(out, 0);
    put32(out, 0);
    // Height then width, followed by depth, surface and face counts of 1.
    put32(out, height);
    put32(out, width);
    put32(out, 1);
    put32(out, 1);
    put32(out, 1);
    // The level count is written as given, so tests can state 0 or more levels than the data
    // holds.
    put32(out, mipmaps);
    // The stated metadata length can be overridden by claimedMetadata, while only metadataLength
    // zero bytes are actually written.
    put32(out, claimedMetadata < 0 ? metadataLength : static_cast<uint32_t>(claimedMetadata));
    out.insert(out.end(), metadataLength, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
