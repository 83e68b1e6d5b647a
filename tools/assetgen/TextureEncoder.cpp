/*
 * Builds texture files from a Picture. pvr writes a 52-byte header followed by the picture's
 * premultiplied RGBA bytes. pvrKsz runs pvr and hands the whole buffer to the ZipUtils KSZ packer,
 * so any header change also changes the packed output.
 */
#include "TextureEncoder.h"

#include "Picture.h"
#include "support/ZipUtils.h"

#include <cstdint>

namespace {

constexpr uint32_t kPvr3Version = 0x03525650;
constexpr uint32_t kPremultipliedFlag = 0x02;
constexpr uint64_t kRgba8888 = 0x0808080861626772ULL;
constexpr size_t kHeaderSize = 52;

// Writes value low byte first at offsets at to at+3. Indexing does not grow the vector, so out
// must already hold at+4 bytes. For example, 0x02 at 4 sets out[4] to 2 and out[5..7] to 0.
void put32(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

std::vector<unsigned char> TextureEncoder::pvr(const Picture& picture)
{
    const std::vector<unsigned char> pixels = picture.premultipliedRgba();
    // Zero-filled, so the header bytes never written (16 to 23 and 48 to 51) stay 0.
    std::vector<unsigned char> out(kHeaderSize, 0);
    put32(out, 0, kPvr3Version);
    put32(out, 4, kPremultipliedFlag);
    // The 64-bit format code is split into two words: the low half goes at 8, the high half at 12.
    put32(out, 8, static_cast<uint32_t>(kRgba8888));
    put32(out, 12, static_cast<uint32_t>(kRgba8888 >> 32));
    // Height is stored before width.
    put32(out, 24, static_cast<uint32_t>(picture.height()));
    put32(out, 28, static_cast<uint32_t>(picture.width()));
    put32(out, 32, 1); // depth
    put32(out, 36, 1); // surfaces
    put32(out, 40, 1); // faces
    put32(out, 44, 1); // levels
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<unsigned char> TextureEncoder::pvrKsz(const Picture& picture)
{
    const std::vector<unsigned char> plain = pvr(picture);
    std::vector<unsigned char> packed;
    // On failure the buffer is cleared, so callers get an empty vector rather than partial output.
    if (!kestrel::ZipUtils::ksDeflateKSZ(plain.data(), plain.size(), true, packed))
        packed.clear();
    return packed;
}
