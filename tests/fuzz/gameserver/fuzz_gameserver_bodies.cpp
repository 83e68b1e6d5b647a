// The game server's checks of POST bodies and user ids, fed arbitrary bytes.
#include "RequestBodies.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (const auto uids = RequestBodies::friendIds(input)) {
        if (uids->size() > RequestBodies::kMaxFriends)
            __builtin_trap();
        for (const std::string& uid : *uids) {
            if (!RequestBodies::isUid(uid))
                __builtin_trap();
        }
    }
    if (const auto status = RequestBodies::status(input)) {
        if (status->pos < 0 || status->pos > RequestBodies::kMaxLevel || status->gold < 0 ||
            status->gold > RequestBodies::kMaxCupCount || status->silver < 0 ||
            status->silver > RequestBodies::kMaxCupCount)
            __builtin_trap();
    }
    RequestBodies::isUid(input);
    return 0;
}
