// vantorel-gameserver: the game server; see --help.
#include "CachingTokenVerifier.h"
#include "GameServer.h"
#include "GameServerOptions.h"
#include "NetworkTokenVerifier.h"

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv)
{
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = GameServerOptions::parse(args, error);
    if (!options) {
        std::cerr << "vantorel-gameserver: " << error << '\n' << GameServerOptions::kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << GameServerOptions::kUsage;
        return 0;
    }
    // The default database lives in the data folder, made on first use.
    if (options->databasePath == GameServerOptions::dataFolder() + GameServerOptions::kDatabaseName) {
        std::error_code failure;
        if (std::filesystem::create_directories(GameServerOptions::dataFolder(), failure))
            std::filesystem::permissions(GameServerOptions::dataFolder(), std::filesystem::perms::owner_all, failure);
    }

    // Block the stop signals before any thread starts, then wait for one here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        auto verifier = std::make_shared<CachingTokenVerifier>(
            std::make_shared<NetworkTokenVerifier>(options->networkApiBase), options->tokenChecksAtOnce);
        GameServer server(options->databasePath, options->ritSeconds, verifier, options->tls,
                          options->tokenLifeSeconds);
        server.setLimits(options->limits);
        server.setAccessLog([](const std::string& line) { std::cout << line << std::endl; });
        if (!server.start(options->host, options->port)) {
            std::cerr << "vantorel-gameserver: cannot listen on " << options->host << ':'
                      << options->port << ": " << server.startError() << '\n';
            return 1;
        }
        std::cout << "listening on " << options->host << ':' << server.port() << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    } catch (const std::exception& failure) {
        std::cerr << "vantorel-gameserver: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
