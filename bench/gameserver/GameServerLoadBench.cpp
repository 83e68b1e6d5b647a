// bench_gameserver_load [CLIENTS] [SECONDS] [NETWORK_DELAY_MS] [SLOW_CLIENTS] [close|keep-alive] [POLL_MS]
//
// 200 clients (by default) each log in to the game server, post their
// friends and a status, then poll the friends' status every POLL_MS (100 by
// default; 0: each poll as soon as the last is answered) for 15 s.
// Every token check goes to the fake microblog network, which waits 200 ms
// before each answer. A login the server cannot check at once is answered
// "busy" (error_code 5) and retried 250 ms later, as the game's retry slots
// do. Prints the request rate, latency percentiles, busy answers and
// failures (no answer, a status other than 200, a body that is not the
// expected JSON). SLOW_CLIENTS (0 by default) more connections meanwhile
// send a request one byte every 2 s, connecting again whenever the server
// ends one. Each client makes a new connection for each request, as the
// game does ("close", the default), or keeps one connection for all
// ("keep-alive").
#include "CachingTokenVerifier.h"
#include "FakeNetwork.h"
#include "GameServer.h"
#include "NetworkTokenVerifier.h"
#include "ServerLimits.h"

#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

struct Sample {
    double milliseconds;
    bool login;
};

struct Totals {
    std::mutex mutex;
    std::vector<Sample> samples;
    std::atomic<int> failures{0};
    std::atomic<int> busy{0};
    std::atomic<int> loggedIn{0};
    std::vector<double> loginDone;  // seconds from the start until each login worked
};

int errorCode(const httplib::Result& result, Json::Value& body)
{
    if (!result || result->status != 200)
        return -1;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string& text = result->body;
    if (!reader->parse(text.data(), text.data() + text.size(), &body, nullptr) || !body.isObject() ||
        !body["error_code"].isInt())
        return -1;
    return body["error_code"].asInt();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[index];
}

void runClient(int index, int port, const std::string& accessToken, bool keepAlive, int pollMs,
               Clock::time_point start, Clock::time_point end, Totals& totals)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(keepAlive);
    client.set_connection_timeout(10);
    client.set_read_timeout(15);
    const std::string uid = std::to_string(100000 + index);
    auto timed = [&](bool login, auto call) {
        const auto sent = Clock::now();
        httplib::Result result = call();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        std::lock_guard<std::mutex> lock(totals.mutex);
        totals.samples.push_back({ms, login});
        return result;
    };

    std::string gameToken;
    for (int attempt = 0; attempt < 200 && gameToken.empty() && Clock::now() < end; ++attempt) {
        Json::Value body;
        const int code = errorCode(timed(true, [&] {
            return client.Get("/v1/do.php?ac=auth&uid=" + uid + "&sina_token=" + accessToken + "&t=1");
        }), body);
        if (code == 0) {
            gameToken = body["token"].asString();
            break;
        }
        if (code == 5)
            ++totals.busy;
        else
            ++totals.failures;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (gameToken.empty())
        return;
    ++totals.loggedIn;
    {
        std::lock_guard<std::mutex> lock(totals.mutex);
        totals.loginDone.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }

    const std::string friends = "fuids=" + std::to_string(100000 + (index + 1) % 200) + "," +
                                std::to_string(100000 + (index + 199) % 200);
    const std::string status = "status={\"pos\":" + std::to_string(index % 101) + ",\"gold\":3,\"silver\":2}";
    Json::Value body;
    if (errorCode(timed(false, [&] {
            return client.Post("/v1/do.php?ac=postfuids&token=" + gameToken, friends + '\0',
                               "application/x-www-form-urlencoded");
        }), body) != 0)
        ++totals.failures;
    if (errorCode(timed(false, [&] {
            return client.Post("/v1/do.php?ac=upstatus&token=" + gameToken, status + '\0',
                               "application/x-www-form-urlencoded");
        }), body) != 0)
        ++totals.failures;
    while (Clock::now() < end) {
        if (errorCode(timed(false, [&] {
                return client.Get("/v1/do.php?ac=getfuidsstatus&token=" + gameToken + "&t=1");
            }), body) != 0 || !body["friends"].isArray())
            ++totals.failures;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

// One byte of a request every 2 s, on a new connection whenever the server
// ends the last; returns the number of connections the server ended.
int dribble(int port, Clock::time_point end)
{
    static const std::string request =
        "GET /v1/do.php?ac=getfuidsstatus&token=00000000000000000000000000000000&t=1 HTTP/1.1\r\n"
        "Host: 127.0.0.1\r\n\r\n";
    int ended = 0;
    while (Clock::now() < end) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        for (size_t i = 0; i < request.size() && Clock::now() < end; ++i) {
            if (::send(fd, &request[i], 1, MSG_NOSIGNAL) != 1) {
                ++ended;
                break;
            }
            // Waits 2 s (less at the end) or until the server answers or ends the connection.
            pollfd entry{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (::poll(&entry, 1, static_cast<int>(std::clamp<long long>(left, 0, 2000))) > 0) {
                ++ended;
                break;
            }
        }
        ::close(fd);
    }
    return ended;
}

}  // namespace

int main(int argc, char** argv)
{
    const int clients = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 1000) : 200;
    const int seconds = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 300) : 15;
    const int delayMs = argc > 3 ? std::clamp(std::atoi(argv[3]), 0, 5000) : 200;
    const int slowClients = argc > 4 ? std::clamp(std::atoi(argv[4]), 0, 100) : 0;
    const std::string connections = argc > 5 ? argv[5] : "close";
    const int pollMs = argc > 6 ? std::clamp(std::atoi(argv[6]), 0, 10000) : 100;
    if (connections != "close" && connections != "keep-alive") {
        std::fprintf(stderr, "usage: bench_gameserver_load [CLIENTS] [SECONDS] [DELAY_MS] [SLOW_CLIENTS] "
                             "[close|keep-alive] [POLL_MS]\n");
        return 2;
    }

    FakeNetwork network;
    std::vector<std::string> tokens;
    for (int i = 0; i < clients; ++i) {
        const std::string uid = std::to_string(100000 + i);
        network.state().addUser(uid, "player" + std::to_string(i));
        tokens.push_back(network.state().issueToken(FakeNetworkState::Network::First, uid, 86400));
    }
    network.setDelayForAll(delayMs);
    if (!network.start("127.0.0.1", 0)) {
        std::fprintf(stderr, "fake network did not start\n");
        return 1;
    }

    const std::string folder = std::filesystem::temp_directory_path() / ("gameserver-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    int result = 0;
    {
        auto verifier = std::make_shared<CachingTokenVerifier>(
            std::make_shared<NetworkTokenVerifier>(network.baseUrl() + "/"));
        GameServer server(folder + "/game.db", 30, verifier);
        // Every simulated device shares 127.0.0.1, and a client polling at once
        // may connect again before the server has let its last connection go.
        ServerLimits limits;
        limits.connectionsPerAddress = 4 * static_cast<size_t>(clients + slowClients) + 16;
        server.setLimits(limits);
        if (!server.start("127.0.0.1", 0)) {
            std::fprintf(stderr, "game server did not start: %s\n", server.startError().c_str());
            return 1;
        }

        Totals totals;
        std::vector<std::thread> slow;
        std::atomic<int> slowEnded{0};
        const auto slowEnd = Clock::now() + std::chrono::seconds(seconds + 1);
        for (int i = 0; i < slowClients; ++i)
            slow.emplace_back([&, port = server.port()] { slowEnded += dribble(port, slowEnd); });
        // The slow ones take their places first.
        if (slowClients > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back(runClient, i, server.port(), tokens[i], connections == "keep-alive", pollMs, start,
                                 end, std::ref(totals));
        for (std::thread& thread : threads)
            thread.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        for (std::thread& thread : slow)
            thread.join();

        std::vector<double> all;
        std::vector<double> logins;
        std::vector<double> others;
        for (const Sample& sample : totals.samples) {
            all.push_back(sample.milliseconds);
            (sample.login ? logins : others).push_back(sample.milliseconds);
        }
        std::printf("clients %d (%s, polling every %d ms), %d s, network delay %d ms, slow clients %d "
                    "(connections ended by the server %d)\n",
                    clients, connections.c_str(), pollMs, seconds, delayMs, slowClients, slowEnded.load());
        std::printf("requests %zu (%.0f per second), failed %d, busy answers %d, logged in %d/%d\n",
                    all.size(), all.size() / elapsed, totals.failures.load(), totals.busy.load(),
                    totals.loggedIn.load(), clients);
        std::printf("latency ms: all p50 %.1f p99 %.1f max %.1f\n", percentile(all, 0.5), percentile(all, 0.99),
                    percentile(all, 1.0));
        std::printf("latency ms: login p50 %.1f p99 %.1f; other requests p50 %.1f p99 %.1f\n",
                    percentile(logins, 0.5), percentile(logins, 0.99), percentile(others, 0.5),
                    percentile(others, 0.99));
        std::printf("last login done after %.1f s; token checks sent to the network %zu\n",
                    percentile(totals.loginDone, 1.0), network.requestsTo("/oauth2/get_token_info").size());
        result = totals.failures.load() == 0 && totals.loggedIn.load() == clients ? 0 : 1;
        server.stop();
    }
    network.stop();
    std::filesystem::remove_all(folder);
    return result;
}
