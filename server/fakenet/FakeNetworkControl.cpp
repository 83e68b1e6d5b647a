/*
 * Adds test-control routes under kPrefix on the fake network's own server: setting a route fault,
 * releasing held answers, reading the held count and clearing faults. The fault route turns its
 * fields into a FakeRouteFault through parseFault(), which checks each field, and only then calls
 * FakeNetwork::setFault().
 */
#include "FakeNetworkControl.h"

#include "FakeNetwork.h"
#include "FakeNetworkText.h"

#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kMaxDelayMs = 60000;

// A whole number in [low, high].
bool readNumber(const std::string& text, long low, long high, int& target)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first non-digit, so the whole text must be consumed and within range;
    // "12x", "" and "1000001" for times are refused. target is untouched on failure.
    if (text.empty() || *end != '\0' || value < low || value > high)
        return false;
    target = static_cast<int>(value);
    return true;
}

void answer(httplib::Response& response, int status, const Json::Value& value)
{
    response.status = status;
    response.set_content(FakeNetworkText::json(value), "application/json; charset=utf-8");
}

void refuse(httplib::Response& response, const std::string& error)
{
    Json::Value value(Json::objectValue);
    value["error"] = error;
    answer(response, 400, value);
}

}  // namespace

bool FakeNetworkControl::parseFault(const std::multimap<std::string, std::string>& fields, std::string& path,
                                    FakeRouteFault& fault, std::string& error)
{
    // Reset first, so any field not given keeps its default.
    fault = FakeRouteFault();
    path.clear();
    int errorCode = 0;
    // The multimap yields names in order, and a repeated name is applied in turn, so its last
    // value wins.
    for (const auto& [name, value] : fields) {
        int flag = 0;
        bool good = true;
        if (name == "path") {
            path = value;
            const auto& routes = FakeNetwork::routes();
            good = std::find(routes.begin(), routes.end(), value) != routes.end();
        } else if (name == "hold" || name == "empty_body" || name == "drop") {
            good = readNumber(value, 0, 1, flag);
            (name == "hold" ? fault.hold : name == "drop" ? fault.dropConnection : fault.emptyBody) = flag == 1;
        } else if (name == "times") {
            good = readNumber(value, -1, 1000000, fault.times);
        } else if (name == "status") {
            good = readNumber(value, 100, 599, fault.status);
        } else if (name == "delay_ms") {
            good = readNumber(value, 0, kMaxDelayMs, fault.delayMs);
        } else if (name == "error_code") {
            good = readNumber(value, 1, 99999, errorCode);
        } else if (name == "body") {
            fault.body = value;
        } else {
            error = "unknown field " + name;
            return false;
        }
        if (!good) {
            error = "bad " + name + ": " + value;
            return false;
        }
    }
    if (path.empty()) {
        error = "path names no route";
        return false;
    }
    // An error_code replaces any body field with an error frame naming the path. The status
    // becomes 400 unless one was given; error_code 123 gives {"error":"fault","error_code":123,…}
    // with status 400.
    if (errorCode != 0) {
        Json::Value value(Json::objectValue);
        value["error"] = "fault";
        value["error_code"] = errorCode;
        value["request"] = path;
        fault.body = FakeNetworkText::json(value);
        if (fault.status == 0)
            fault.status = 400;
    }
    return true;
}

void FakeNetworkControl::install(httplib::Server& server, FakeNetwork& network)
{
    const std::string prefix = kPrefix;
    server.Post(prefix + "fault", [&network](const httplib::Request& request, httplib::Response& response) {
        std::string path;
        FakeRouteFault fault;
        std::string error;
        // The request's params are copied into an ordered multimap so that parseFault sees them by
        // name.
        const std::multimap<std::string, std::string> fields(request.params.begin(), request.params.end());
        if (!parseFault(fields, path, fault, error)) {
            refuse(response, error);
            return;
        }
        network.setFault(path, fault);
        answer(response, 200, Json::Value(Json::objectValue));
    });
    server.Post(prefix + "release", [&network](const httplib::Request& request, httplib::Response& response) {
        // With stop_holding=1, hold flags are cleared before the release, so requests arriving
        // after it are not held again.
        if (request.has_param("stop_holding") && request.get_param_value("stop_holding") == "1")
            network.stopHolding();
        network.releaseHeld();
        answer(response, 200, Json::Value(Json::objectValue));
    });
    server.Get(prefix + "held", [&network](const httplib::Request&, httplib::Response& response) {
        Json::Value value(Json::objectValue);
        value["held"] = network.heldAnswers();
        answer(response, 200, value);
    });
    server.Post(prefix + "clear", [&network](const httplib::Request&, httplib::Response& response) {
        network.clearFaults();
        answer(response, 200, Json::Value(Json::objectValue));
    });
}
