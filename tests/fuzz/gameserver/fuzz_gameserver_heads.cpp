// The game server's strict reading of request heads and of the bodies they
// declare, fed arbitrary bytes in two pieces split where the first byte says.
#include "RequestHead.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr uint64_t kMaxBody = 64 * 1024;

bool isRefusal(int status)
{
    return status == 400 || status == 405 || status == 414 || status == 431 || status == 501;
}

// The body after a complete head, taken in one piece and in two, ends alike
// and within its bound.
void checkBody(const RequestBodyFraming& declared, const std::string& rest, size_t split)
{
    RequestBodyFraming whole = declared;
    std::string content;
    const size_t taken = whole.take(rest.data(), rest.size(), content);
    RequestBodyFraming pieces = declared;
    std::string piecesContent;
    const size_t first = pieces.take(rest.data(), split, piecesContent);
    const size_t second = pieces.take(rest.data() + first, rest.size() - first, piecesContent);
    if (whole.state() != pieces.state() || content != piecesContent || first + second != taken ||
        taken > rest.size() || content.size() > kMaxBody)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = std::min<size_t>(data[0], input.size());
    RequestHead head(kMaxBody);
    const size_t first = head.take(input.data(), split);
    const size_t second = head.take(input.data() + first, input.size() - first);
    // A head taken in one piece gets the same verdict from the same bytes.
    RequestHead whole(kMaxBody);
    const size_t taken = whole.take(input.data(), input.size());
    if (first > split || (first < split && second != 0) || whole.verdict() != head.verdict() ||
        whole.refusalStatus() != head.refusalStatus() || (first < split ? first : first + second) != taken ||
        whole.method() != head.method() || whole.target() != head.target())
        __builtin_trap();
    if (head.verdict() == RequestHead::Verdict::Refused) {
        const std::string reader = head.refusedForLibrary();
        if (!isRefusal(head.refusalStatus()) ||
            (reader != "GET / HTTP/1.1\r\n\r\n" && reader != "HEAD / HTTP/1.1\r\n\r\n"))
            __builtin_trap();
    }
    if (head.verdict() == RequestHead::Verdict::Complete) {
        // The library is handed one request line with a method it routes, no
        // longer than it takes, and at most one length.
        const std::string reader = head.forLibrary(7);
        const std::string tail = "\r\nContent-Length: 7\r\n\r\n";
        const std::string& method = head.method();
        if (reader.size() <= tail.size() || reader.find("\r\n") != reader.size() - tail.size() ||
            reader.compare(reader.size() - tail.size(), tail.size(), tail) != 0 || whole.forLibrary(7) != reader ||
            reader.size() - tail.size() + 2 > RequestHead::kMaxRequestLineBytes ||
            (method != "GET" && method != "HEAD" && method != "POST"))
            __builtin_trap();
        const std::string rest = input.substr(taken);
        checkBody(head.body(), rest, std::min<size_t>(data[0], rest.size()));
    }
    return 0;
}
