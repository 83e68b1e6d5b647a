// vantorel-gameserver: the game server; see --help.
#include "BackgroundStop.h"
#include "CachingTokenVerifier.h"
#include "DescriptorBudget.h"
#include "GameServer.h"
#include "GameServerOptions.h"
#include "NetworkTokenVerifier.h"
#include "StopSignals.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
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

    // Before any thread starts.
    const StopSignals stopSignals;
    // A stop signal that comes while the start waits for another program's
    // lock on the database ends the start.
    int stoppedAtStart = 0;
    bool saidWaiting = false;
    const auto databaseWait = [&](std::chrono::milliseconds waited) {
        if (waited >= std::chrono::seconds(1) && !saidWaiting) {
            saidWaiting = true;
            std::cerr << "vantorel-gameserver: waiting for the database " << options->databasePath
                      << ": another program holds its lock" << std::endl;
        }
        stoppedAtStart = stopSignals.next(std::chrono::milliseconds(0));
        return stoppedAtStart == 0;
    };

    try {
        const DescriptorBudget descriptors = DescriptorBudget::ofThisProcess(options->tokenChecksAtOnce);
        const ServerLimits limits = descriptors.fit(options->limits);
        auto verifier = std::make_shared<CachingTokenVerifier>(
            std::make_shared<NetworkTokenVerifier>(options->networkApiBase), options->tokenChecksAtOnce);
        std::unique_ptr<GameServer> made;
        try {
            made = std::make_unique<GameServer>(options->databasePath, options->ritSeconds, verifier, options->tls,
                                                options->tokenLifeSeconds, GameService::Clock(), databaseWait);
        } catch (const std::exception&) {
            if (stoppedAtStart == 0)
                throw;
            std::cerr << "vantorel-gameserver: stopped on " << StopSignals::nameOf(stoppedAtStart)
                      << " while waiting for the database " << options->databasePath << '\n';
            return 0;
        }
        GameServer& server = *made;
        server.setLimits(limits);
        server.setAccessLog([](const std::string& line) { std::cout << line << std::endl; });
        const size_t fewest = descriptors.fewestFor(options->limits);
        if (descriptors.limit() < fewest)
            std::cerr << "vantorel-gameserver: " << descriptors.limit() << " open descriptors are too few for "
                      << options->limits.workers << (options->limits.workers == 1 ? " worker" : " workers")
                      << " beside the server's own files: give it at least "
                      << fewest << " (65536 for a public server)" << std::endl;
        std::cout << "open descriptors: " << descriptors.limit() << " (connections: " << limits.connectionsHeld
                  << " at once, " << limits.lingeringConnections << " lingering)" << std::endl;
        const auto cannotListen = [&](const std::string& why) {
            std::cerr << "vantorel-gameserver: cannot listen on " << options->host << ':' << options->port << ": "
                      << why << '\n';
            return 1;
        };
        // Goes before the server does; a stop never begun is begun as it goes.
        std::unique_ptr<BackgroundStop> stopper;
        try {
            stopper = std::make_unique<BackgroundStop>([&server] { server.stop(); });
        } catch (const std::system_error& failure) {
            return cannotListen(failure.what());
        }
        if (!server.start(options->host, options->port))
            return cannotListen(server.startError());
        std::cout << "listening on " << options->host << ':' << server.port() << std::endl;
        // A stop signal, or a listener that failed: a supervisor must see
        // the latter, so the program then ends with an error.
        std::string failure;
        while (failure.empty() && stopSignals.next(std::chrono::milliseconds(100)) == 0)
            failure = server.listenerFailure();
        if (!failure.empty())
            std::cerr << "vantorel-gameserver: stopped listening: " << failure << '\n';
        else
            stopSignals.takeThoseSentWithIt();
        std::cout << "stopping: requests under way finish; a second SIGTERM or SIGINT ends the server at once"
                  << std::endl;
        stopper->begin();
        while (!stopper->ended()) {
            const int signal = stopSignals.next(std::chrono::milliseconds(50));
            if (StopSignals::hurries(signal)) {
                std::cerr << "vantorel-gameserver: ended at once on a second signal (" << StopSignals::nameOf(signal)
                          << ")\n";
                std::_Exit(1);
            }
        }
        stopper.reset();
        if (!failure.empty())
            return 1;
    } catch (const std::exception& failure) {
        std::cerr << "vantorel-gameserver: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
