#pragma once

#include <map>
#include <string>

struct FakeRouteFault;
class FakeNetwork;

namespace httplib {
class Server;
}

// The fake network's own routes under /fakenet/, for scripts that drive it
// from outside its process (never recorded as network requests):
//   POST /fakenet/fault    sets a route's fault from form fields: path (a route
//                          of FakeNetwork::routes()), hold, times, status, body,
//                          error_code (the first network's error answer with
//                          that code), delay_ms, empty_body, drop
//   POST /fakenet/release  lets the held answers go; with stop_holding=1 the
//                          faults hold no further answers (their other effects stay)
//   GET  /fakenet/held     {"held":N}, the answers waiting for a release
//   POST /fakenet/clear    removes every fault
class FakeNetworkControl {
public:
    static constexpr const char* kPrefix = "/fakenet/";

    static void install(httplib::Server& server, FakeNetwork& network);

    // The fault the fields describe; false with `error` set when a field is
    // unknown or out of range, or the path names no route.
    static bool parseFault(const std::multimap<std::string, std::string>& fields, std::string& path,
                           FakeRouteFault& fault, std::string& error);
};
