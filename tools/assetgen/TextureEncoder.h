#pragma once

#include <vector>

class Picture;

// Texture files the engine reads: an uncompressed PVR (version 3, one level,
// RGBA8888, premultiplied) inside an enciphered ".ksz" container.
class TextureEncoder {
public:
    static std::vector<unsigned char> pvr(const Picture& picture);
    // The ".pvr.ksz" bytes; empty when packing fails. The texture key must be set.
    static std::vector<unsigned char> pvrKsz(const Picture& picture);
};
