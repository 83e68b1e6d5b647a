#pragma once

#include "ServerLimits.h"
#include "TlsFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the server executable is told on its command line; see kUsage.
struct GameServerOptions {
    static constexpr int kDefaultRitSeconds = 600;
    static constexpr const char* kDefaultHost = "127.0.0.1";
    static constexpr int kDefaultPort = 8080;
    static constexpr const char* kDatabaseName = "gameserver.db";
    static constexpr const char* kUsage =
        "usage: vantorel-gameserver [--listen ADDR:PORT] [--db FILE] [--rit SECONDS]\n"
        "                           [--network-api URL] [--token-expiry SECONDS]\n"
        "                           [--token-checks N] [--tls-cert PEM --tls-key PEM]\n"
        "                           [--workers N] [--per-address N] [--request-timeout-ms MS]\n"
        "                           [--idle-timeout-ms MS] [--write-timeout-ms MS]\n"
        "                           [--requests-per-connection N] [--backlog N]\n"
        "                           [--trusted-proxy ADDR]... [--help]\n"
        "  --listen        address to serve on (default 127.0.0.1:8080)\n"
        "  --db            database file (default gameserver.db in the data folder,\n"
        "                  $XDG_DATA_HOME/vantorel or ~/.local/share/vantorel)\n"
        "  --rit           seconds between the players' status polls (default 600)\n"
        "  --network-api   where microblog access tokens are checked, e.g. the fake\n"
        "                  network http://127.0.0.1:8090/ (default https://api.weibo.com)\n"
        "  --token-expiry  lifetime of a game token in seconds (default 604800)\n"
        "  --token-checks  token checks sent to the network at once (default 16)\n"
        "  --tls-cert, --tls-key  serve HTTPS with this certificate and key\n"
        "  --workers       threads serving connections (default 128)\n"
        "  --per-address   connections served at once from one address (default 32)\n"
        "  --request-timeout-ms  time for a whole request (default 10000)\n"
        "  --idle-timeout-ms     an idle connection closes after this (default 5000)\n"
        "  --write-timeout-ms    time for each part of an answer (default 10000)\n"
        "  --requests-per-connection  requests before a connection closes (default 100)\n"
        "  --backlog       connections queued before they are accepted (default 1024)\n"
        "  --trusted-proxy a reverse proxy's address (repeatable): for its requests the\n"
        "                  client is the last X-Forwarded-For entry, for --per-address\n"
        "                  (then requests at once) and the log; others' headers are ignored\n"
        "Every request is logged on standard output, one line each, without tokens.\n";

    std::string host = kDefaultHost;
    int port = kDefaultPort;
    // Empty until parsed: then the option's value or the data folder's file.
    std::string databasePath;
    int ritSeconds = kDefaultRitSeconds;
    // Where access tokens are checked: the microblog network's API host.
    std::string networkApiBase = "https://api.weibo.com";
    int64_t tokenLifeSeconds = 7 * 24 * 3600;
    int tokenChecksAtOnce = 16;
    // How connections are shared out among clients.
    ServerLimits limits;
    // Serves HTTPS when both files are given.
    std::optional<TlsFiles> tls;
    bool help = false;

    // Options from the arguments after the program name; on a mistake no
    // value and `error` says what is wrong.
    static std::optional<GameServerOptions> parse(const std::vector<std::string>& args,
                                                  std::string& error);

    // The data folder from the environment, ending in "/"; empty when neither
    // XDG_DATA_HOME nor HOME is set.
    static std::string dataFolder();
};
