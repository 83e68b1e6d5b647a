#include "AccessLog.h"

#include <httplib.h>

#include <algorithm>

namespace {

constexpr size_t kMaxVerbLength = 24;

// When the current request on this worker thread started; set before routing.
thread_local std::chrono::steady_clock::time_point t_started;
thread_local bool t_timed = false;

std::string verbOf(const httplib::Request& request)
{
    if (request.get_param_value_count("ac") != 1)
        return "-";
    const std::string verb = request.get_param_value("ac");
    const bool plain = !verb.empty() && verb.size() <= kMaxVerbLength &&
                       std::all_of(verb.begin(), verb.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return plain ? verb : "?";
}

}  // namespace

std::string AccessLog::line(const httplib::Request& request, const httplib::Response& response,
                            std::chrono::microseconds elapsed)
{
    // The path alone: the query holds tokens. Unknown paths are cut short.
    std::string path = request.path.substr(0, 64);
    std::replace_if(path.begin(), path.end(), [](char c) { return c < 0x21 || c > 0x7e; }, '_');
    const std::string method = request.method.substr(0, 8);
    return (request.remote_addr.empty() ? "-" : request.remote_addr) + " " + (method.empty() ? "-" : method) +
           " " + (path.empty() ? "-" : path) + " ac=" + verbOf(request) + " " + std::to_string(response.status) +
           " " + std::to_string(response.body.size()) + "B " +
           std::to_string(elapsed.count() / 1000) + "." + std::to_string(elapsed.count() / 100 % 10) + "ms";
}

void AccessLog::attach(httplib::Server& server)
{
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_started = std::chrono::steady_clock::now();
        t_timed = true;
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
