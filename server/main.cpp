// vantorel-gameserver --listen ADDR:PORT --db FILE [--rit SECONDS] [--network-api URL]
//                     [--tls-cert PEM --tls-key PEM]
#include "GameServer.h"
#include "GameServerOptions.h"
#include "NetworkTokenVerifier.h"

#include <csignal>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto options = GameServerOptions::parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::cerr << "vantorel-gameserver: " << error << "\nusage: vantorel-gameserver"
                  << " --listen ADDR:PORT --db FILE [--rit SECONDS] [--network-api URL]"
                  << " [--tls-cert PEM --tls-key PEM]\n";
        return 2;
    }

    // Block the stop signals before any thread starts, then wait for one here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        GameServer server(options->databasePath, options->ritSeconds,
                          std::make_shared<NetworkTokenVerifier>(options->networkApiBase),
                          options->tls);
        if (!server.start(options->host, options->port)) {
            std::cerr << "vantorel-gameserver: cannot listen on " << options->host << ':'
                      << options->port << '\n';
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
