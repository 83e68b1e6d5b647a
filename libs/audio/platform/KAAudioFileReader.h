#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace KestrelAudio {
namespace platform {

// OpenAL 1.1 sample formats answered by the readers.
constexpr int32_t kKAFormatMono8 = 0x1100;
constexpr int32_t kKAFormatMono16 = 0x1101;
constexpr int32_t kKAFormatStereo8 = 0x1102;
constexpr int32_t kKAFormatStereo16 = 0x1103;

// Each reader decodes a whole sound file into memory. On success it answers
// the sample bytes and fills size (bytes), OpenAL format and sample rate; on
// any failure it answers null and the out-arguments are undefined.

// Picks the reader by extension: "wav" in any case, or none, reads linear
// PCM; every other extension goes through the converting reader.
std::unique_ptr<uint8_t[]> KALoadAudioFileData(const std::string& path, int32_t& size,
                                               int32_t& format, int32_t& sampleRate);

// Uncompressed little-endian PCM of 8 or 16 bits and at most 2 channels, as
// stored in the file.
std::unique_ptr<uint8_t[]> KAReadLinearPCMFile(const std::string& path, int32_t& size,
                                               int32_t& format, int32_t& sampleRate);

// Any readable file (MP3 included) converted to signed 16-bit interleaved PCM
// at the file's own rate; at most 2 channels.
std::unique_ptr<uint8_t[]> KAReadConvertedAudioFile(const std::string& path, int32_t& size,
                                                    int32_t& format, int32_t& sampleRate);

} // namespace platform
} // namespace KestrelAudio
