#pragma once

#include "TlsFiles.h"

#include <optional>
#include <string>
#include <vector>

// What the server executable is told on its command line:
//   --listen ADDR:PORT --db FILE [--rit SECONDS] [--network-api URL]
//   [--tls-cert PEM --tls-key PEM]
struct GameServerOptions {
    static constexpr int kDefaultRitSeconds = 600;

    std::string host;
    int port = 0;
    std::string databasePath;
    int ritSeconds = kDefaultRitSeconds;
    // Where access tokens are checked: the microblog network's API host.
    std::string networkApiBase = "https://api.weibo.com";
    // Serves HTTPS when both files are given.
    std::optional<TlsFiles> tls;

    // Options from the arguments after the program name; on a mistake no
    // value and `error` says what is wrong.
    static std::optional<GameServerOptions> parse(const std::vector<std::string>& args,
                                                  std::string& error);
};
