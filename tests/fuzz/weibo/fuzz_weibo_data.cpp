// The microblog files and answers the game reads: "weibo.dat" (damaged or
// hostile), stored tokens, and the network's OAuth, user and error answers.
#include "weibo/WeiboDataFile.h"
#include "weibo/WeiboParsed.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t kKey[4] = {1, 2, 3, 4};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const WeiboSaveData parsed = WeiboDataFile::parse(text, kKey);
    // Whatever was read writes back and reads the same friends.
    const WeiboSaveData again = WeiboDataFile::parse(WeiboDataFile::serialise(parsed, kKey), kKey);
    if (again.friends.size() != parsed.friends.size())
        __builtin_trap();
    for (const FRIENDS_IN_MAP& entry : parsed.friends) {
        if (entry.pos < 0 || entry.pos > WeiboDataFile::kMaxPos)
            __builtin_trap();
    }
    WeiboDataFile::decipherToken(text, kKey);
    WeiboParsed::parse(WeiboParsed::Kind::OAuth, text);
    WeiboParsed::parse(WeiboParsed::Kind::User, text);
    WeiboParsed::errorCodeOf(text);
    return 0;
}
