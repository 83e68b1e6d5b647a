/*
 * Encodes mono float samples to MP3 without touching disk. libsndfile writes through the virtual
 * I/O callbacks below into a MemoryFile, and that file's byte vector becomes the result. The
 * callbacks share the file's position, which seek, read and write move and tell reports.
 */
#include "Mp3Encoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace {

// A growable in-memory file for libsndfile's virtual I/O.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    sf_count_t position = 0;
};

sf_count_t fileLength(void* data)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t seek(sf_count_t offset, int whence, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    // Any whence other than SEEK_CUR or SEEK_END counts from the start. A negative result is
    // clamped to 0, while seeking past the end is allowed and the next write fills the gap.
    sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? fileLength(data) : 0;
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t read(void* out, sf_count_t count, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    // Near or past the end this returns fewer bytes than asked, down to 0.
    const sf_count_t available = std::max<sf_count_t>(0, fileLength(data) - file->position);
    const sf_count_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

sf_count_t write(const void* in, sf_count_t count, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    const size_t end = static_cast<size_t>(file->position + count);
    // resize zero-fills any gap left by a seek past the end. E.g. writing 2 bytes at position 10
    // of a 4-byte file grows it to 12 bytes, with bytes 4 to 9 zero.
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, static_cast<size_t>(count));
    file->position += count;
    return count;
}

sf_count_t tell(void* data)
{
    return static_cast<MemoryFile*>(data)->position;
}

} // namespace

std::vector<unsigned char> Mp3Encoder::encode(const std::vector<float>& samples)
{
    SF_VIRTUAL_IO io = {fileLength, seek, read, write, tell};
    MemoryFile file;
    SF_INFO info = {};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound)
        return {};
    const sf_count_t written = sf_write_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closed before the bytes are returned so libsndfile flushes its pending output into the
    // memory file. A short write still yields an empty result.
    sf_close(sound);
    if (written != static_cast<sf_count_t>(samples.size()))
        return {};
    return file.bytes;
}
