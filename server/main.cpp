// vantorel-gameserver: the game server; see --help.
#include "CachingTokenVerifier.h"
#include "DescriptorBudget.h"
#include "GameServer.h"
#include "GameServerOptions.h"
#include "NetworkTokenVerifier.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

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

    // Block the stop signals before any thread starts, then wait for one
    // here. A hang-up (its terminal closed) stops the server as the others
    // do: by default it would end the process mid-request, and a supervisor
    // counts that end as clean.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        const DescriptorBudget descriptors = DescriptorBudget::ofThisProcess(options->tokenChecksAtOnce);
        const ServerLimits limits = descriptors.fit(options->limits);
        auto verifier = std::make_shared<CachingTokenVerifier>(
            std::make_shared<NetworkTokenVerifier>(options->networkApiBase), options->tokenChecksAtOnce);
        GameServer server(options->databasePath, options->ritSeconds, verifier, options->tls,
                          options->tokenLifeSeconds);
        server.setLimits(limits);
        server.setAccessLog([](const std::string& line) { std::cout << line << std::endl; });
        const size_t fewest = descriptors.fewestFor(options->limits);
        if (descriptors.limit() < fewest)
            std::cerr << "vantorel-gameserver: " << descriptors.limit() << " open descriptors are too few for "
                      << options->limits.workers << " workers beside the server's own files: give it at least "
                      << fewest << " (65536 for a public server)" << std::endl;
        std::cout << "open descriptors: " << descriptors.limit() << " (connections: " << limits.connectionsHeld
                  << " at once, " << limits.lingeringConnections << " lingering)" << std::endl;
        if (!server.start(options->host, options->port)) {
            std::cerr << "vantorel-gameserver: cannot listen on " << options->host << ':'
                      << options->port << ": " << server.startError() << '\n';
            return 1;
        }
        std::cout << "listening on " << options->host << ':' << server.port() << std::endl;
        // A stop signal, or a listener that failed: a supervisor must see
        // the latter, so the program then ends with an error.
        const timespec check{0, 100 * 1000 * 1000};
        std::string failure;
        while (failure.empty() && sigtimedwait(&stopSignals, nullptr, &check) < 0)
            failure = server.listenerFailure();
        if (!failure.empty())
            std::cerr << "vantorel-gameserver: stopped listening: " << failure << '\n';
        std::cout << "stopping: requests under way finish; a second SIGTERM, SIGINT or SIGHUP ends the server at once"
                  << std::endl;
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            server.stop();
            stopped = true;
        });
        const timespec slice{0, 50 * 1000 * 1000};
        while (!stopped) {
            if (sigtimedwait(&stopSignals, nullptr, &slice) > 0) {
                std::cerr << "vantorel-gameserver: ended at once on a second signal\n";
                std::_Exit(1);
            }
        }
        stopper.join();
        if (!failure.empty())
            return 1;
    } catch (const std::exception& failure) {
        std::cerr << "vantorel-gameserver: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
