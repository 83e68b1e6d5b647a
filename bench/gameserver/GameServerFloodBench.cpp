// bench_gameserver_flood [KIND] [CONNECTIONS] [ADDRESSES] [SECONDS] [plain|tls|tls1.2]
//
// How long a normal request waits while the game server, at its default
// limits, is flooded from ADDRESSES loopback addresses (127.0.0.2 on; 4 by
// default) with CONNECTIONS (128 by default) connections of one KIND:
//   slow    each sends a request one byte every 2 s and connects again
//           whenever the server ends it (as slowloris clients do; to a TLS
//           server it sends a TLS client's first flight that way);
//   silent  all connect at once and send nothing (a burst);
//   idle    each connects (to a TLS server, completing its handshake), then
//           sends nothing, and connects again whenever the server ends it.
// Once the flood holds its places, a normal client sends a request on a new
// connection every 250 ms for SECONDS (10 by default), over plain HTTP or
// TLS as the server serves (a self-signed certificate; with tls1.2 the flood
// offers TLS 1.2 at most, the normal client any version); prints the
// connections the server refused or ended and the normal requests' waits
// (median, slowest, and the slowest of each second). A slow flood within the
// bound per address is judged too: a slow connection speaks, so the server
// must hold it to its request deadline, and one it ends sooner (taken for a
// silent one) fails the run.
#include "GameServer.h"
#include "NetworkTokenVerifier.h"
#include "SelfSignedCertificate.h"
#include "ServerLimits.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

const std::string kRequest =
    "GET /v1/do.php?ac=getfuidsstatus&token=00000000000000000000000000000000&t=1 HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";

// A non-blocking connection from `from` (an address in 127.0.0.0/8) to the server.
int connectFrom(const std::string& from, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Flooder {
    std::string from;
    int fd = -1;
    Clock::time_point connectedAt;
    size_t sent = 0;
    Clock::time_point nextByte;
    SSL* tls = nullptr;       // an idle flooder's TLS session, to a TLS server
    bool handshaken = false;  // its handshake is complete
};

// Ends a flooder's connection; with `port`, connects it again.
void reconnect(Flooder& flooder, SSL_CTX* tls, int port)
{
    SSL_free(flooder.tls);
    flooder.tls = nullptr;
    if (flooder.fd >= 0)
        ::close(flooder.fd);
    flooder.fd = port > 0 ? connectFrom(flooder.from, port) : -1;
    flooder.sent = 0;
    flooder.connectedAt = flooder.nextByte = Clock::now();
    flooder.handshaken = false;
    if (tls && flooder.fd >= 0) {
        flooder.tls = SSL_new(tls);
        SSL_set_fd(flooder.tls, flooder.fd);
        SSL_set_connect_state(flooder.tls);
        SSL_do_handshake(flooder.tls);  // its first flight, once the connection stands
    }
}

// An idle flooder's step once its socket is ready: the next step of its
// handshake, or what the server sent after it (over TLS, session tickets
// come unasked); false when the server ended the connection.
bool stillIdle(Flooder& flooder)
{
    if (!flooder.tls) {
        char byte;
        const ssize_t got = ::recv(flooder.fd, &byte, 1, MSG_DONTWAIT);
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    if (!flooder.handshaken) {
        const int result = SSL_do_handshake(flooder.tls);
        flooder.handshaken = result == 1;
        if (result == 1)
            return true;
        const int error = SSL_get_error(flooder.tls, result);
        return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
    }
    char chunk[512];
    const int got = SSL_read(flooder.tls, chunk, sizeof chunk);
    return got <= 0 && SSL_get_error(flooder.tls, got) == SSL_ERROR_WANT_READ;
}

// What a TLS client of `context` sends first: its hello.
std::string tlsClientHello(SSL_CTX* context)
{
    SSL* ssl = context ? SSL_new(context) : nullptr;
    std::string hello;
    if (ssl) {
        BIO* received = BIO_new(BIO_s_mem());
        BIO* sent = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl, received, sent);
        SSL_connect(ssl);  // writes the hello, then waits for the server
        char* data = nullptr;
        const long size = BIO_get_mem_data(sent, &data);
        hello.assign(data, static_cast<size_t>(std::max(size, 0L)));
        SSL_free(ssl);
    }
    return hello;
}

// How many connections the server ended, and of them how many it ended
// within the span `early` after they connected (not at once: a connection
// made again the moment the server ended the one before may be refused over
// the bound per address, its place not yet given back).
struct Early {
    Clock::duration from;
    Clock::duration until;
};
struct Ended {
    int all = 0;
    int early = 0;
};

// Runs the flood until `end`, slow connections sending `bytes` and idle ones
// completing a handshake with `tls` when given.
Ended flood(const std::string& kind, const std::string& bytes, SSL_CTX* tls, int connections, int addresses,
            int port, Clock::time_point end, Early early)
{
    const bool slow = kind == "slow";
    const bool idle = kind == "idle";
    // A slow connection's next byte, when due. The first goes within 20 ms
    // of connecting, at a moment drawn for each connection, so that some
    // arrive just as the server takes their connections up.
    const auto trickle = [&](Flooder& flooder, Clock::time_point now) {
        if (!slow || flooder.fd < 0 || now < flooder.nextByte || flooder.sent >= bytes.size())
            return;
        if (::send(flooder.fd, &bytes[flooder.sent], 1, MSG_NOSIGNAL) == 1) {
            ++flooder.sent;
            flooder.nextByte = now + std::chrono::seconds(2);
        }
    };
    std::minstd_rand random(1);
    std::uniform_int_distribution<int> spread(0, 20000);  // microseconds
    std::vector<Flooder> flooders(static_cast<size_t>(connections));
    for (size_t i = 0; i < flooders.size(); ++i) {
        flooders[i].from = "127.0.0." + std::to_string(2 + i % static_cast<size_t>(addresses));
        reconnect(flooders[i], idle ? tls : nullptr, port);
        flooders[i].nextByte += std::chrono::microseconds(spread(random));
    }
    Ended ended;
    std::vector<pollfd> entries(flooders.size());
    while (Clock::now() < end) {
        for (size_t i = 0; i < flooders.size(); ++i) {
            const Flooder& flooder = flooders[i];
            // A handshake waits for the connection, then for the server.
            const bool toWrite = flooder.tls && !flooder.handshaken && SSL_want_write(flooder.tls);
            entries[i] = {flooder.fd, static_cast<short>(toWrite ? POLLOUT : POLLIN), 0};
        }
        // To the millisecond while first bytes are due.
        const bool firstBytesDue = slow && std::any_of(flooders.begin(), flooders.end(),
                                                       [](const Flooder& flooder) { return flooder.fd >= 0 && flooder.sent == 0; });
        ::poll(entries.data(), entries.size(), firstBytesDue ? 1 : 20);
        const auto now = Clock::now();
        for (size_t i = 0; i < flooders.size(); ++i) {
            Flooder& flooder = flooders[i];
            if (flooder.fd < 0)
                continue;
            if (entries[i].revents == 0) {
                trickle(flooder, now);
                continue;
            }
            if (idle && stillIdle(flooder))
                continue;
            // The server answered or ended the connection: either way it is done.
            ++ended.all;
            if (now - flooder.connectedAt >= early.from && now - flooder.connectedAt < early.until)
                ++ended.early;
            reconnect(flooder, idle ? tls : nullptr, slow || idle ? port : 0);
            flooder.nextByte += std::chrono::microseconds(spread(random));
        }
    }
    for (Flooder& flooder : flooders)
        reconnect(flooder, nullptr, 0);
    return ended;
}

// One normal request on a new connection: seconds until its answer came, or
// a negative number when none came within 30 s.
double normalRequest(int port)
{
    const auto start = Clock::now();
    const int fd = connectFrom("127.0.0.1", port);
    pollfd entry{fd, POLLOUT, 0};
    if (fd < 0 || ::poll(&entry, 1, 30000) <= 0 || ::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) <= 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    std::string answer;
    char chunk[512];
    entry = {fd, POLLIN, 0};
    while (answer.find("\"error_code\"") == std::string::npos && ::poll(&entry, 1, 30000) > 0) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (answer.find("\"error_code\"") == std::string::npos)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same over TLS, trusting the server's certificate.
double normalSecureRequest(int port)
{
    const auto start = Clock::now();
    httplib::SSLClient client("127.0.0.1", port);
    client.enable_server_certificate_verification(false);
    client.set_connection_timeout(30);
    client.set_read_timeout(30);
    const auto answer = client.Get("/v1/do.php?ac=getfuidsstatus&token=00000000000000000000000000000000&t=1");
    if (!answer || answer->body.find("\"error_code\"") == std::string::npos)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The places a flood of `connections` from `addresses` addresses takes once
// it is all accepted: up to the bound at each address.
size_t placesOfFlood(int connections, int addresses, size_t perAddress)
{
    size_t places = 0;
    for (int address = 0; address < addresses; ++address) {
        const int from = connections / addresses + (address < connections % addresses ? 1 : 0);
        places += std::min(static_cast<size_t>(from), perAddress);
    }
    return places;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "slow";
    const int connections = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 5000) : 128;
    const int addresses = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 200) : 4;
    const int seconds = argc > 4 ? std::clamp(std::atoi(argv[4]), 1, 60) : 10;
    const std::string protocol = argc > 5 ? argv[5] : "plain";
    if ((kind != "slow" && kind != "silent" && kind != "idle") ||
        (protocol != "plain" && protocol != "tls" && protocol != "tls1.2")) {
        std::fprintf(stderr, "usage: bench_gameserver_flood [slow|silent|idle] [CONNECTIONS] [ADDRESSES] [SECONDS] "
                             "[plain|tls|tls1.2]\n");
        return 2;
    }
    // TLS writes to a connection the server ended must fail, not end the bench.
    std::signal(SIGPIPE, SIG_IGN);
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    const std::string folder =
        std::filesystem::temp_directory_path() / ("gameserver-flood-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    int result = 0;
    {
        // The normal requests carry no valid token: no token check is ever asked.
        const bool tls = protocol != "plain";
        const SelfSignedCertificate certificate(folder);
        std::optional<TlsFiles> files;
        if (tls)
            files = TlsFiles{certificate.certificatePath(), certificate.privateKeyPath()};
        GameServer server(folder + "/game.db", 30, std::make_shared<NetworkTokenVerifier>("http://127.0.0.1:9/"),
                          files);
        const ServerLimits limits;
        server.setLimits(limits);
        if (!server.start("127.0.0.1", 0)) {
            std::fprintf(stderr, "game server did not start: %s\n", server.startError().c_str());
            return 1;
        }
        const int port = server.port();
        const auto end = Clock::now() + std::chrono::seconds(seconds + 1);
        Ended ended;
        // Slow connections end at their request deadline, counted once a
        // thread takes them up, so never sooner. One taken for a silent
        // connection ends once its first-request yield has passed.
        const Early early{limits.firstRequestYield / 2, limits.requestDeadline * 9 / 10};
        const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> client(
            tls ? SSL_CTX_new(TLS_client_method()) : nullptr, SSL_CTX_free);
        if (client && protocol == "tls1.2")
            SSL_CTX_set_max_proto_version(client.get(), TLS1_2_VERSION);
        const std::string slowBytes = tls ? tlsClientHello(client.get()) : kRequest;
        std::thread flooding(
            [&] { ended = flood(kind, slowBytes, client.get(), connections, addresses, port, end, early); });
        // The flood takes its places first: they are counted as it is accepted.
        const size_t places = placesOfFlood(connections, addresses, limits.connectionsPerAddress);
        const auto taking = Clock::now();
        for (;;) {
            size_t taken = 0;
            for (int address = 0; address < addresses; ++address)
                taken += server.placesTaken("127.0.0." + std::to_string(2 + address));
            if (taken >= places || Clock::now() > taking + std::chrono::seconds(10))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<double> waits;
        std::vector<double> slowestBySecond(static_cast<size_t>(seconds), 0);
        int unanswered = 0;
        const auto start = Clock::now();
        while (Clock::now() < start + std::chrono::seconds(seconds)) {
            const auto sent = Clock::now();
            const double wait = tls ? normalSecureRequest(port) : normalRequest(port);
            const auto second = static_cast<size_t>(std::chrono::duration<double>(sent - start).count());
            if (wait < 0) {
                ++unanswered;
            } else {
                waits.push_back(wait);
                if (second < slowestBySecond.size())
                    slowestBySecond[second] = std::max(slowestBySecond[second], wait);
            }
            std::this_thread::sleep_until(sent + std::chrono::milliseconds(250));
        }
        flooding.join();
        server.stop();
        std::sort(waits.begin(), waits.end());
        std::printf("%s flood: %d connections from %d addresses, %d s, %s; connections ended by the server %d\n",
                    kind.c_str(), connections, addresses, seconds, protocol.c_str(), ended.all);
        std::printf("normal requests %zu answered, %d unanswered; wait s: median %.3f, slowest %.3f\n",
                    waits.size(), unanswered, waits.empty() ? 0 : waits[waits.size() / 2],
                    waits.empty() ? 0 : waits.back());
        std::printf("slowest wait of each second:");
        for (const double wait : slowestBySecond)
            std::printf(" %.2f", wait);
        std::printf("\n");
        result = unanswered == 0 ? 0 : 1;
        // Beyond the bound per address some are refused at once, as they should be.
        if (kind == "slow" && places == static_cast<size_t>(connections)) {
            std::printf("slow connections ended before the request deadline: %d\n", ended.early);
            if (ended.early > 0)
                result = 1;
        }
    }
    std::filesystem::remove_all(folder);
    return result;
}
