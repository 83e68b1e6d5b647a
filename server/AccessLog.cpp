#include "AccessLog.h"

#include "HttpSyntax.h"
#include "RequestBodies.h"
#include "RequestContext.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cctype>

namespace {

constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxQueryItems = 16;

// Values the line may show: parameters the server reads or that clients add
// with nothing secret in them, each in the form it takes.
struct PlainParameter {
    const char* name;
    bool (*accepts)(const std::string& value);
};

bool isVerb(const std::string& value)
{
    return value == "auth" || value == "getfuidsstatus" || value == "postfuids" || value == "upstatus";
}

// A uid or a time stamp in seconds: 1 to 20 digits either way.
bool isNumber(const std::string& value)
{
    return RequestBodies::isUid(value);
}

const PlainParameter kPlainParameters[] = {{"ac", isVerb}, {"uid", isNumber}, {"t", isNumber}};

bool isSecret(const std::string& name)
{
    return name == "token" || name == "sina_token" || name == "access_token";
}

bool isPlain(const std::string& text, size_t limit)
{
    return text.size() <= limit && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                      c == ',' || c == '%';
           });
}

// One query item as written: a name the server knows in the spelling sent,
// "?" for any other; the value of a plain parameter when it has its form,
// "*" for any other value. The item is parsed as the server parses a query,
// so every spelling of a name counts as that name.
std::string maskedItem(const std::string& item)
{
    if (item.empty())
        return item;
    httplib::Params params;
    httplib::detail::parse_query_text(item, params);
    const size_t equals = item.find('=');
    const std::string sentName = item.substr(0, equals);
    std::string name = "?";
    std::string value = "*";
    if (params.size() == 1) {
        const std::string& readName = params.begin()->first;
        const std::string& readValue = params.begin()->second;
        const std::string& spelled = isPlain(sentName, kMaxNameLength) ? sentName : readName;
        const auto plain = std::find_if(std::begin(kPlainParameters), std::end(kPlainParameters),
                                        [&](const PlainParameter& p) { return readName == p.name; });
        if (plain != std::end(kPlainParameters)) {
            name = spelled;
            if (plain->accepts(readValue))
                value = readValue;
        } else if (isSecret(readName)) {
            name = spelled;
        }
    }
    return equals == std::string::npos ? name : name + "=" + value;
}

// The query as sent, item by item, masked. A further '?' separates items
// too: the server skips a doubled one.
std::string maskedQuery(const std::string& target)
{
    const size_t start = target.find('?');
    if (start == std::string::npos)
        return {};
    std::string masked;
    size_t items = 0;
    size_t at = start + 1;
    while (at <= target.size() && items < kMaxQueryItems) {
        const size_t end = std::min(target.find_first_of("&?", at), target.size());
        masked += target[at - 1];
        masked += maskedItem(target.substr(at, end - at));
        ++items;
        at = end + 1;
    }
    if (at <= target.size())
        masked += "&...";
    return masked;
}

}  // namespace

std::string AccessLog::line(const httplib::Request& request, const httplib::Response& response) const
{
    const RequestContext* context = RequestContext::current();
    // The library saw only a stand-in for a refused request.
    const bool refused = context && context->refused();
    const std::string& sentMethod = refused ? context->method() : request.method;
    const std::string& target = refused ? context->target() : request.target;
    const std::string requestPath =
        refused ? httplib::detail::decode_url(target.substr(0, target.find('?')), false) : request.path;
    const std::string client = context ? context->client() : request.remote_addr;
    const bool dropped = context && context->dropped();
    const size_t bodySize = context ? context->bodySize() : request.body.size();
    const auto elapsed = context ? std::chrono::duration_cast<std::chrono::microseconds>(
                                       RequestContext::Clock::now() - context->started())
                                 : std::chrono::microseconds(0);
    const std::string path = requestPath.empty() || m_routes.count(requestPath) ? requestPath : "/*";
    const std::string method = sentMethod.empty() || HttpSyntax::isStandardMethod(sentMethod) ? sentMethod : "?";
    return (client.empty() ? "-" : client) + " " + (method.empty() ? "-" : method) + " " +
           (path.empty() ? "-" : path) + maskedQuery(target) + " " +
           (dropped ? "dropped" : std::to_string(response.status)) + " in=" + std::to_string(bodySize) +
           "B out=" + std::to_string(dropped ? 0 : response.body.size()) + "B " +
           std::to_string(elapsed.count() / 1000) + "." + std::to_string(elapsed.count() / 100 % 10) + "ms";
}

void AccessLog::attach(httplib::Server& server)
{
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        const std::string text = line(request, response);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sink(text);
    });
}
