/*
 * Turns the server's command-line arguments into GameServerOptions. Each option is registered with
 * a CommandLineOptions parser that writes either straight into the options or into local int
 * copies; after a successful parse those copies go back into the ServerLimits fields. A database
 * path is then taken from the data folder when none was given, and the TLS pair is checked.
 * dataFolder supplies that default from the environment.
 */
#include "GameServerOptions.h"

#include "CommandLineOptions.h"
#include "NetworkTokenVerifier.h"

#include <cstdlib>

namespace {

// Upper bounds for the numeric options: a week of seconds (604800) for --rit and a year for
// --token-expiry.
constexpr int kMaxRitSeconds = 7 * 24 * 3600;
constexpr int kMaxTokenSeconds = 365 * 24 * 3600;
constexpr int kMaxTokenChecks = 256;
constexpr int kMaxWorkers = 4096;
// Every timeout option must lie between 100 ms and ten minutes (600000 ms).
constexpr int kMinTimeoutMs = 100;
constexpr int kMaxTimeoutMs = 10 * 60 * 1000;
constexpr int kMaxRequestsPerConnection = 100000;
constexpr int kMaxBacklog = 65535;

}  // namespace

std::string GameServerOptions::dataFolder()
{
    // Only an absolute path counts, so an empty or relative XDG_DATA_HOME such as "data" falls
    // through to HOME.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/')
        return std::string(dataHome) + "/vantorel/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.local/share/vantorel/";
    // An empty result means no folder; parse turns it into an error asking for --db.
    return {};
}

std::optional<GameServerOptions> GameServerOptions::parse(const std::vector<std::string>& args,
                                                          std::string& error)
{
    GameServerOptions options;
    TlsFiles tls;
    // Fields that are not plain ints are parsed through int copies seeded with their defaults, so
    // an option left out keeps its default when copied back after the parse.
    int tokenSeconds = static_cast<int>(options.tokenLifeSeconds);
    ServerLimits& limits = options.limits;
    int workers = static_cast<int>(limits.workers);
    int perAddress = static_cast<int>(limits.connectionsPerAddress);
    int requestMs = static_cast<int>(limits.requestDeadline.count());
    int idleMs = static_cast<int>(limits.idleTimeout.count());
    int writeMs = static_cast<int>(limits.writeTimeout.count());
    int requests = static_cast<int>(limits.requestsPerConnection);

    CommandLineOptions loop;
    loop.addListenAddress("--listen", options.host, options.port);
    loop.add("--db", [&options](const std::string& value) -> std::string {
        options.databasePath = value;
        return "";
    });
    loop.addNumber("--rit", 1, kMaxRitSeconds, options.ritSeconds);
    loop.add("--network-api", [&options](const std::string& value) -> std::string {
        std::string origin;
        std::string path;
        // The origin and path are discarded: splitBase is only used to check the address, and the
        // whole value is stored.
        if (!NetworkTokenVerifier::splitBase(value, origin, path))
            return "--network-api wants an http:// or https:// address";
        options.networkApiBase = value;
        return "";
    });
    loop.addNumber("--token-expiry", 60, kMaxTokenSeconds, tokenSeconds);
    loop.addNumber("--token-checks", 1, kMaxTokenChecks, options.tokenChecksAtOnce);
    loop.add("--tls-cert", [&tls](const std::string& value) -> std::string {
        tls.certificatePath = value;
        return "";
    });
    loop.add("--tls-key", [&tls](const std::string& value) -> std::string {
        tls.privateKeyPath = value;
        return "";
    });
    loop.addNumber("--workers", 1, kMaxWorkers, workers);
    loop.addNumber("--per-address", 1, kMaxWorkers, perAddress);
    loop.addNumber("--request-timeout-ms", kMinTimeoutMs, kMaxTimeoutMs, requestMs);
    loop.addNumber("--idle-timeout-ms", kMinTimeoutMs, kMaxTimeoutMs, idleMs);
    loop.addNumber("--write-timeout-ms", kMinTimeoutMs, kMaxTimeoutMs, writeMs);
    loop.addNumber("--requests-per-connection", 1, kMaxRequestsPerConnection, requests);
    loop.addNumber("--backlog", 1, kMaxBacklog, limits.listenBacklog);
    // Repeatable: each occurrence adds one address to the trusted set, and a non-numeric address
    // fails the parse.
    loop.add("--trusted-proxy", [&limits](const std::string& value) -> std::string {
        if (limits.trustedProxies.add(value))
            return "";
        return "--trusted-proxy wants a numeric IP address, not " + value;
    });
    // On failure the parser has already filled `error`; nothing after this point runs.
    if (!loop.parse(args, options.help, error))
        return std::nullopt;
    options.tokenLifeSeconds = tokenSeconds;
    limits.workers = static_cast<size_t>(workers);
    limits.connectionsPerAddress = static_cast<size_t>(perAddress);
    limits.requestDeadline = std::chrono::milliseconds(requestMs);
    limits.idleTimeout = std::chrono::milliseconds(idleMs);
    limits.writeTimeout = std::chrono::milliseconds(writeMs);
    limits.requestsPerConnection = static_cast<size_t>(requests);
    // With no --db, the database goes in the data folder, for example
    // "$HOME/.local/share/vantorel/gameserver.db".
    if (options.databasePath.empty()) {
        const std::string folder = dataFolder();
        if (folder.empty()) {
            error = "no data folder (XDG_DATA_HOME or HOME): give --db";
            return std::nullopt;
        }
        options.databasePath = folder + kDatabaseName;
    }
    // Exactly one of the two files is a mistake; neither leaves `tls` empty, so the server serves
    // plain HTTP.
    if (tls.certificatePath.empty() != tls.privateKeyPath.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (!tls.certificatePath.empty())
        options.tls = tls;
    return options;
}
