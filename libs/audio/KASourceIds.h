#pragma once

#include <cstdint>

namespace KestrelAudio {

// Answers of an effect play besides a source name: refused (no buffer, the
// engine disabled or not functioning, the group blocked) and no free voice.
constexpr uint32_t kKASourceRefused = 0xFEEDBAB;
constexpr uint32_t kKASourceNone = 0xFEEDFAC;

} // namespace KestrelAudio
