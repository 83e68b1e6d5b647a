#include "GameServerOptions.h"

#include "CommandLineValues.h"
#include "NetworkTokenVerifier.h"

#include <cstdlib>

namespace {

constexpr int kMaxRitSeconds = 7 * 24 * 3600;
constexpr int kMaxTokenSeconds = 365 * 24 * 3600;
constexpr int kMaxTokenChecks = 256;

}  // namespace

std::string GameServerOptions::dataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/')
        return std::string(dataHome) + "/vantorel/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.local/share/vantorel/";
    return {};
}

std::optional<GameServerOptions> GameServerOptions::parse(const std::vector<std::string>& args,
                                                          std::string& error)
{
    GameServerOptions options;
    TlsFiles tls;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        int seconds = 0;
        std::string origin;
        std::string path;
        if (name == "--listen") {
            if (!CommandLineValues::listenAddress(value, options.host, options.port)) {
                error = "--listen wants ADDR:PORT, not " + value;
                return std::nullopt;
            }
        } else if (name == "--db") {
            options.databasePath = value;
        } else if (name == "--rit") {
            if (!CommandLineValues::number(value, 1, kMaxRitSeconds, options.ritSeconds)) {
                error = "--rit wants seconds from 1 to " + std::to_string(kMaxRitSeconds);
                return std::nullopt;
            }
        } else if (name == "--network-api") {
            if (!NetworkTokenVerifier::splitBase(value, origin, path)) {
                error = "--network-api wants an http:// or https:// address";
                return std::nullopt;
            }
            options.networkApiBase = value;
        } else if (name == "--token-expiry") {
            if (!CommandLineValues::number(value, 60, kMaxTokenSeconds, seconds)) {
                error = "--token-expiry wants seconds from 60 to " + std::to_string(kMaxTokenSeconds);
                return std::nullopt;
            }
            options.tokenLifeSeconds = seconds;
        } else if (name == "--token-checks") {
            if (!CommandLineValues::number(value, 1, kMaxTokenChecks, options.tokenChecksAtOnce)) {
                error = "--token-checks wants 1 to " + std::to_string(kMaxTokenChecks);
                return std::nullopt;
            }
        } else if (name == "--tls-cert") {
            tls.certificatePath = value;
        } else if (name == "--tls-key") {
            tls.privateKeyPath = value;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    if (options.databasePath.empty()) {
        const std::string folder = dataFolder();
        if (folder.empty()) {
            error = "no data folder (XDG_DATA_HOME or HOME): give --db";
            return std::nullopt;
        }
        options.databasePath = folder + kDatabaseName;
    }
    if (tls.certificatePath.empty() != tls.privateKeyPath.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (!tls.certificatePath.empty())
        options.tls = tls;
    return options;
}
