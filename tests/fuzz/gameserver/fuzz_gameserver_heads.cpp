// The game server's strict reading of request heads, fed arbitrary bytes in
// two pieces split where the first byte says.
#include "RequestHead.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = std::min<size_t>(data[0], input.size());
    RequestHead head;
    const size_t first = head.take(input.data(), split);
    const size_t second = head.take(input.data() + first, input.size() - first);
    // A head taken in one piece gets the same verdict from the same bytes.
    RequestHead whole;
    const size_t taken = whole.take(input.data(), input.size());
    if (first > split || (first < split && second != 0) || whole.verdict() != head.verdict() ||
        (first < split ? first : first + second) != taken ||
        whole.requestLineAsSent() != head.requestLineAsSent())
        __builtin_trap();
    if (head.verdict() == RequestHead::Verdict::Complete) {
        // The library is handed one request line and at most one length.
        const std::string reader = head.forLibrary(7);
        const std::string tail = "\r\nContent-Length: 7\r\n\r\n";
        if (reader.size() <= tail.size() || reader.find("\r\n") != reader.size() - tail.size() ||
            reader.compare(reader.size() - tail.size(), tail.size(), tail) != 0 || whole.forLibrary(7) != reader)
            __builtin_trap();
    }
    return 0;
}
