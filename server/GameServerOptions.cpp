#include "GameServerOptions.h"

#include <charconv>

namespace {

constexpr int kMaxRitSeconds = 7 * 24 * 3600;

bool parseNumber(const std::string& text, int low, int high, int& value)
{
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end || number < low || number > high)
        return false;
    value = number;
    return true;
}

// "HOST:PORT", with "[v6]:PORT" for IPv6 addresses.
bool parseListen(const std::string& text, std::string& host, int& port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return !host.empty() && parseNumber(text.substr(colon + 1), 0, 65535, port);
}

}  // namespace

std::optional<GameServerOptions> GameServerOptions::parse(const std::vector<std::string>& args,
                                                          std::string& error)
{
    GameServerOptions options;
    bool haveListen = false;
    TlsFiles tls;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[i + 1];
        if (name == "--listen") {
            if (!parseListen(value, options.host, options.port)) {
                error = "--listen wants ADDR:PORT, not " + value;
                return std::nullopt;
            }
            haveListen = true;
        } else if (name == "--db") {
            options.databasePath = value;
        } else if (name == "--rit") {
            if (!parseNumber(value, 1, kMaxRitSeconds, options.ritSeconds)) {
                error = "--rit wants seconds from 1 to " + std::to_string(kMaxRitSeconds);
                return std::nullopt;
            }
        } else if (name == "--network-api") {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
                error = "--network-api wants an http:// or https:// address";
                return std::nullopt;
            }
            options.networkApiBase = value;
        } else if (name == "--tls-cert") {
            tls.certificatePath = value;
        } else if (name == "--tls-key") {
            tls.privateKeyPath = value;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    if (!haveListen || options.databasePath.empty()) {
        error = "--listen and --db are required";
        return std::nullopt;
    }
    if (tls.certificatePath.empty() != tls.privateKeyPath.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (!tls.certificatePath.empty())
        options.tls = tls;
    return options;
}
