/*
 * Decodes a whole sound file into one heap buffer through libsndfile, and reports its byte size,
 * OpenAL format and sample rate. The dispatcher picks a reader by file extension. The linear
 * reader checks the header and copies the raw sample bytes as stored. The converting reader
 * decodes any readable format to 16-bit samples in chunks. Both open through openForReading and
 * hold the handle in SndFilePtr, so the file is closed on every return, failed ones included.
 */
#include "platform/KAAudioFileReader.h"

#include <sndfile.h>

#include <cstring>
#include <limits>
#include <strings.h>
#include <vector>

namespace KestrelAudio {
namespace platform {

namespace {

// Closes the file on every path out of a reader.
struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

SndFilePtr openForReading(const std::string& path, SF_INFO& info)
{
    // libsndfile expects a zeroed info with format 0 when opening for reading a file that is not
    // raw.
    std::memset(&info, 0, sizeof info);
    return SndFilePtr(sf_open(path.c_str(), SFM_READ, &info));
}

// The extension of the last path component, without the dot; empty if none.
std::string pathExtension(const std::string& path)
{
    // Example: "dir/song.MP3" gives "MP3". For "a.b/c" the last dot, at index 1, lies before the
    // name, which starts at index 4, so the answer is empty. For "dir/.wav" the dot sits at the
    // name's first position, so that name has no extension.
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart) {
        return std::string();
    }
    return path.substr(dot + 1);
}

int bitsPerSample(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    default:
        // 0 marks every other encoding, such as 24- or 32-bit PCM or float, which the linear
        // reader then rejects.
        return 0;
    }
}

bool storesBigEndian(SNDFILE* file, const SF_INFO& info)
{
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int endian = info.format & SF_FORMAT_ENDMASK;
    if (endian == SF_ENDIAN_BIG || major == SF_FORMAT_AIFF || major == SF_FORMAT_AU) {
        return true;
    }
    // Only little-endian hosts are targeted, so a swap means big-endian data.
    return sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
}

} // namespace

std::unique_ptr<uint8_t[]> KALoadAudioFileData(const std::string& path, int32_t& size,
                                               int32_t& format, int32_t& sampleRate)
{
    const std::string extension = pathExtension(path);
    if (!extension.empty() && strcasecmp(extension.c_str(), "wav") != 0) {
        return KAReadConvertedAudioFile(path, size, format, sampleRate);
    }
    return KAReadLinearPCMFile(path, size, format, sampleRate);
}

std::unique_ptr<uint8_t[]> KAReadLinearPCMFile(const std::string& path, int32_t& size,
                                               int32_t& format, int32_t& sampleRate)
{
    SF_INFO info;
    SndFilePtr file = openForReading(path, info);
    if (!file) {
        return nullptr;
    }
    const int bits = bitsPerSample(info.format & SF_FORMAT_SUBMASK);
    // Only mono or stereo with 8 or 16 bits, at least one frame, a positive rate and little-endian
    // storage pass this check.
    if (info.channels < 1 || info.channels > 2 || bits == 0 || info.frames <= 0 ||
        info.samplerate <= 0 || storesBigEndian(file.get(), info)) {
        return nullptr;
    }
    const sf_count_t bytesPerFrame = info.channels * (bits / 8);
    // Checked before multiplying. With stereo 16-bit, bytesPerFrame is 4, so any count above
    // 2,147,483,647 / 4 = 536,870,911 frames is rejected rather than allowed to overflow int32
    // size.
    if (info.frames > std::numeric_limits<int32_t>::max() / bytesPerFrame) {
        return nullptr;
    }
    const sf_count_t wanted = info.frames * bytesPerFrame;
    // The buffer is zero-filled, so after a short read the unread tail holds zeros. size still
    // reports only the bytes actually read.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(wanted)]());
    const sf_count_t read = sf_read_raw(file.get(), bytes.get(), wanted);
    // Only a read of nothing, or an error, fails. A short read is accepted.
    if (read <= 0) {
        return nullptr;
    }
    size = static_cast<int32_t>(read);
    // Builds on the OpenAL layout: +2 for stereo, +1 for 16-bit. Stereo 16-bit gives 0x1100 + 3 =
    // 0x1103, which is kKAFormatStereo16.
    format = kKAFormatMono8 + (info.channels == 2 ? 2 : 0) + (bits == 16 ? 1 : 0);
    sampleRate = info.samplerate;
    return bytes;
}

std::unique_ptr<uint8_t[]> KAReadConvertedAudioFile(const std::string& path, int32_t& size,
                                                    int32_t& format, int32_t& sampleRate)
{
    SF_INFO info;
    SndFilePtr file = openForReading(path, info);
    if (!file) {
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        return nullptr;
    }
    const size_t bytesPerFrame = static_cast<size_t>(info.channels) * sizeof(int16_t);
    // For stereo, each frame is 4 bytes, giving 536,870,911 frames at most. This keeps the final
    // byte count inside int32.
    const size_t maxFrames = std::numeric_limits<int32_t>::max() / bytesPerFrame;

    // The frame count of a compressed file is an estimate: read until the end
    // and answer only what was decoded.
    std::vector<int16_t> samples;
    // The reserve is only a hint from the header's estimate. It is skipped when the estimate is
    // missing or too large, and the loop below grows the vector as needed.
    if (info.frames > 0 && static_cast<size_t>(info.frames) <= maxFrames) {
        samples.reserve(static_cast<size_t>(info.frames) * info.channels);
    }
    constexpr sf_count_t kChunkFrames = 16384;
    // Holds 16384 interleaved frames: 32768 samples for stereo, 16384 for mono.
    std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames) * info.channels);
    size_t frames = 0;
    for (;;) {
        const sf_count_t got = sf_readf_short(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0) {
            break;
        }
        frames += static_cast<size_t>(got);
        // The running total is checked before the samples are appended, so a file that decodes
        // past the limit fails before it grows the vector further.
        if (frames > maxFrames) {
            return nullptr;
        }
        // got counts frames, so got times channels samples are copied from the chunk.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    // A zero read ends the loop both at end of file and on a decode error. sf_error tells the two
    // apart, and an empty decode fails as well.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR || frames == 0) {
        return nullptr;
    }
    // With stereo, 1000 decoded frames give 1000 × 4 = 4000 bytes.
    const size_t byteCount = frames * bytesPerFrame;
    std::unique_ptr<uint8_t[]> out(new uint8_t[byteCount]());
    std::memcpy(out.get(), samples.data(), byteCount);
    size = static_cast<int32_t>(byteCount);
    format = info.channels == 2 ? kKAFormatStereo16 : kKAFormatMono16;
    sampleRate = info.samplerate;
    return out;
}

} // namespace platform
} // namespace KestrelAudio
