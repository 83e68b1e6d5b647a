#include "AccessLog.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kMaxValueLength = 40;
constexpr size_t kMaxQueryItems = 16;

// When the current request on this worker thread started; set before routing.
thread_local std::chrono::steady_clock::time_point t_started;
thread_local bool t_timed = false;
// Size of a body a route read itself (the request does not keep it).
thread_local size_t t_bodySize = 0;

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

// Whether the server reads a token from this query item: the item is parsed
// as the server parses a query, so every spelling of the name counts.
bool carriesSecret(const std::string& item)
{
    httplib::Params params;
    httplib::detail::parse_query_text(item, params);
    return std::any_of(params.begin(), params.end(), [](const auto& param) { return isSecret(param.first); });
}

// The query as sent, item by item, with secrets and odd values masked. A
// further '?' separates items too: the server skips a doubled one.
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
        const std::string item = target.substr(at, end - at);
        const size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        masked += target[at - 1];
        masked += isPlain(name, kMaxValueLength) ? name : "?";
        if (equals != std::string::npos) {
            const std::string value = item.substr(equals + 1);
            masked += "=" + (carriesSecret(item) ? "*" : isPlain(value, kMaxValueLength) ? value : "?");
        }
        ++items;
        at = end + 1;
    }
    if (at <= target.size())
        masked += "&...";
    return masked;
}

}  // namespace

std::string AccessLog::line(const httplib::Request& request, const httplib::Response& response,
                            std::chrono::microseconds elapsed)
{
    std::string path = request.path.substr(0, 64);
    std::replace_if(path.begin(), path.end(), [](char c) { return c < 0x21 || c > 0x7e; }, '_');
    const std::string method = isPlain(request.method, 8) ? request.method : "?";
    return (request.remote_addr.empty() ? "-" : request.remote_addr) + " " + (method.empty() ? "-" : method) +
           " " + (path.empty() ? "-" : path) + maskedQuery(request.target) + " " +
           std::to_string(response.status) + " in=" + std::to_string(std::max(request.body.size(), t_bodySize)) +
           "B out=" + std::to_string(response.body.size()) + "B " + std::to_string(elapsed.count() / 1000) + "." +
           std::to_string(elapsed.count() / 100 % 10) + "ms";
}

void AccessLog::noteBodySize(size_t size)
{
    t_bodySize = size;
}

void AccessLog::attach(httplib::Server& server)
{
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_started = std::chrono::steady_clock::now();
        t_timed = true;
        t_bodySize = 0;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        const auto elapsed = t_timed ? std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - t_started)
                                     : std::chrono::microseconds(0);
        t_timed = false;
        const std::string text = line(request, response, elapsed);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sink(text);
    });
}
