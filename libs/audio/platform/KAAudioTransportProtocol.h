#pragma once

namespace KestrelAudio {
namespace platform {

// Transport of a single playable voice; each answers whether it succeeded.
class KAAudioTransportProtocol {
public:
    virtual ~KAAudioTransportProtocol() = default;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

} // namespace platform
} // namespace KestrelAudio
