// vantorel-fakenet: the fake microblog networks on one address, for play and
// tests on one machine. See --help.
#include "FakeNetwork.h"
#include "FakeNetworkOptions.h"

#include <csignal>
#include <iostream>
#include <mutex>

int main(int argc, char** argv)
{
    std::string error;
    // Skips the program name.
    const auto options = FakeNetworkOptions::parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::cerr << "vantorel-fakenet: " << error << '\n' << FakeNetworkOptions::kUsage;
        // Status 2 marks a bad command line.
        return 2;
    }
    if (options->help) {
        std::cout << FakeNetworkOptions::kUsage;
        return 0;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    // Blocking these before any thread exists means threads started later inherit the mask. The
    // signals then arrive only through the sigwait loop below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    FakeNetwork network;
    for (const auto& [uid, name] : options->users) {
        // A bad uid ends the start with status 2, before anything listens.
        if (!network.state().addUser(uid, name)) {
            std::cerr << "vantorel-fakenet: a user id is 1 to 19 digits, not " << uid << '\n';
            return 2;
        }
    }
    if (options->friendsGiven) {
        for (const auto& [a, b] : options->friends)
            network.state().makeFriends(a, b);
    } else {
        // Without --friends, every pair i < j is made friends; three users give three pairs.
        for (size_t i = 0; i < options->users.size(); ++i) {
            for (size_t j = i + 1; j < options->users.size(); ++j)
                network.state().makeFriends(options->users[i].first, options->users[j].first);
        }
    }
    // Both token lists belong to the first network only.
    for (const auto& [uid, token] : options->expiredTokens)
        network.state().addExpiredToken(FakeNetworkState::Network::First, uid, token);
    for (const auto& [uid, token] : options->savedTokens)
        network.state().addSavedToken(FakeNetworkState::Network::First, uid, token, FakeNetwork::kTokenLifeSeconds);
    network.setDelayForAll(options->delayMs);
    // A held 401 with the expired-token body on the profile route. It covers only the
    // --saved-tokens tokens and the first N answers.
    if (options->heldRefusedProfiles > 0) {
        FakeRouteFault refused;
        refused.hold = true;
        refused.status = 401;
        refused.body = R"({"error":"expired_token","error_code":21327,"request":"/2/users/show.json"})";
        refused.times = options->heldRefusedProfiles;
        for (const auto& saved : options->savedTokens)
            refused.accessTokens.insert(saved.second);
        network.setFault("/2/users/show.json", refused);
    }
    if (options->heldCodeExchanges > 0) {
        FakeRouteFault held;
        held.hold = true;
        held.times = options->heldCodeExchanges;
        // No status or body is set, so this fault only holds the answers.
        network.setFault("/oauth2/access_token", held);
    }
    // A missing content folder ends the start with status 2.
    if (!options->contentFolder.empty() && !network.serveContent(options->contentFolder)) {
        std::cerr << "vantorel-fakenet: no folder " << options->contentFolder << '\n';
        return 2;
    }
    // Serializes access-log lines from serving threads with the listening line below, so lines
    // never interleave.
    std::mutex outputMutex;
    network.setAccessLog([&outputMutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(outputMutex);
        std::cout << line << std::endl;
    });
    if (!network.start(options->host, options->port)) {
        std::cerr << "vantorel-fakenet: cannot listen on " << options->host << ':' << options->port << '\n';
        // Status 1 for a failure to listen, unlike 2 for bad input.
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        // Prints the port the network reports rather than the requested one.
        std::cout << "listening on " << options->host << ':' << network.port() << std::endl;
    }
    // SIGUSR1 ends the holds; SIGINT and SIGTERM stop.
    int signal = 0;
    // Each SIGUSR1 releases the held answers and the loop waits again. Any other signal, or a
    // sigwait failure, falls through to stop.
    while (sigwait(&stopSignals, &signal) == 0 && signal == SIGUSR1)
        network.endHolds();
    network.stop();
    return 0;
}
