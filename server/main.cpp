// vantorel-gameserver: the game server; see --help.
#include "BackgroundStop.h"
#include "CachingTokenVerifier.h"
#include "DescriptorBudget.h"
#include "GameServer.h"
#include "GameServerOptions.h"
#include "NetworkTokenVerifier.h"
#include "StandardOutputs.h"
#include "StopSignals.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

namespace {

using namespace std::chrono_literals;

// How long the exit waits for its outputs' readers to take what is left.
constexpr auto kOutputDrain = 500ms;

// Serves until a stop signal; the exit status. Nothing it writes waits for
// a reader.
int serve(const GameServerOptions& options, const StopSignals& stopSignals, StandardOutputs& outputs)
{
    LineOutput& out = outputs.out();
    LineOutput& err = outputs.err();
    // A stop signal that comes while the start waits for another program's
    // lock on the database ends the start.
    int stoppedAtStart = 0;
    bool saidWaiting = false;
    const auto databaseWait = [&](std::chrono::milliseconds waited) {
        if (waited >= 1s && !saidWaiting) {
            saidWaiting = true;
            err.writeKept("vantorel-gameserver: waiting for the database " + options.databasePath +
                          ": another program holds its lock");
        }
        outputs.flush();
        stoppedAtStart = stopSignals.next(0ms);
        return stoppedAtStart == 0;
    };

    const DescriptorBudget descriptors = DescriptorBudget::ofThisProcess(options.tokenChecksAtOnce);
    const ServerLimits limits = descriptors.fit(options.limits);
    auto verifier = std::make_shared<CachingTokenVerifier>(
        std::make_shared<NetworkTokenVerifier>(options.networkApiBase), options.tokenChecksAtOnce);
    std::unique_ptr<GameServer> made;
    try {
        made = std::make_unique<GameServer>(options.databasePath, options.ritSeconds, verifier, options.tls,
                                            options.tokenLifeSeconds, GameService::Clock(), databaseWait);
    } catch (const std::exception&) {
        if (stoppedAtStart == 0)
            throw;
        err.writeKept("vantorel-gameserver: stopped on " + StopSignals::nameOf(stoppedAtStart) +
                      " while waiting for the database " + options.databasePath);
        return 0;
    }
    GameServer& server = *made;
    server.setLimits(limits);
    server.setAccessLog([&out](const std::string& line) { out.write(line); });
    server.setErrorLog([&err](const std::string& line) { err.write(line); });
    const size_t fewest = descriptors.fewestFor(options.limits);
    if (descriptors.limit() < fewest)
        err.writeKept("vantorel-gameserver: " + std::to_string(descriptors.limit()) +
                      " open descriptors are too few for " + std::to_string(options.limits.workers) +
                      (options.limits.workers == 1 ? " worker" : " workers") +
                      " beside the server's own files: give it at least " + std::to_string(fewest) +
                      " (65536 for a public server)");
    out.writeKept("open descriptors: " + std::to_string(descriptors.limit()) + " (connections: " +
                  std::to_string(limits.connectionsHeld) + " at once, " +
                  std::to_string(limits.lingeringConnections) + " lingering)");
    const auto cannotListen = [&](const std::string& why) {
        err.writeKept("vantorel-gameserver: cannot listen on " + options.host + ':' + std::to_string(options.port) +
                      ": " + why);
        return 1;
    };
    // Goes before the server does; a stop never begun is begun as it goes.
    std::unique_ptr<BackgroundStop> stopper;
    try {
        stopper = std::make_unique<BackgroundStop>([&server] { server.stop(); });
    } catch (const std::system_error& failure) {
        return cannotListen(failure.what());
    }
    if (!server.start(options.host, options.port))
        return cannotListen(server.startError());
    out.writeKept("listening on " + options.host + ':' + std::to_string(server.port()));
    // A stop signal, or a listener that failed: a supervisor must see the
    // latter, so the program then ends with an error. Lines the outputs held
    // back go out as their readers take them again.
    std::string failure;
    while (failure.empty() && stopSignals.next(100ms) == 0) {
        failure = server.listenerFailure();
        outputs.flush();
    }
    if (!failure.empty())
        err.writeKept("vantorel-gameserver: stopped listening: " + failure);
    else
        stopSignals.takeThoseSentWithIt();
    out.writeKept("stopping: requests under way finish; a second SIGTERM or SIGINT ends the server at once");
    stopper->begin();
    while (!stopper->ended()) {
        const int signal = stopSignals.next(50ms);
        if (StopSignals::hurries(signal)) {
            err.writeKept("vantorel-gameserver: ended at once on a second signal (" + StopSignals::nameOf(signal) +
                          ")");
            outputs.leaveTheRest();
            std::_Exit(1);
        }
        outputs.flush();
    }
    stopper.reset();
    return failure.empty() ? 0 : 1;
}

// Gives the outputs' readers a moment to take what is left, unless a stop
// signal hurries the exit; the rest is left for a reader who comes later.
void finishOutputs(const StopSignals& stopSignals, StandardOutputs& outputs)
{
    const auto until = std::chrono::steady_clock::now() + kOutputDrain;
    while (!outputs.drain(50ms) && std::chrono::steady_clock::now() < until &&
           !StopSignals::hurries(stopSignals.next(0ms))) {
    }
    outputs.leaveTheRest();
}

}  // namespace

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
    StandardOutputs outputs;
    int status = 1;
    try {
        status = serve(*options, stopSignals, outputs);
    } catch (const std::exception& failure) {
        outputs.err().writeKept(std::string("vantorel-gameserver: ") + failure.what());
    }
    finishOutputs(stopSignals, outputs);
    return status;
}
