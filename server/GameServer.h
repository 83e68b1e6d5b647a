#pragma once

#include "TlsFiles.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class GameService;
class GameStore;
class TokenVerifier;

// The game server over HTTP: "/v1/do.php?ac=..." answered with HTTP 200 and a
// JSON object; a transient failure drops the connection without a body so the
// client's retries take over. Plain HTTP unless TLS files are given.
class GameServer {
public:
    // Opens (or creates) the database; throws TransientError when it cannot,
    // and std::runtime_error when the TLS files cannot be loaded.
    GameServer(const std::string& databasePath, int ritSeconds,
               std::shared_ptr<TokenVerifier> verifier,
               const std::optional<TlsFiles>& tls = std::nullopt);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and serves on a background thread; port 0 picks a free port.
    // False when the address cannot be bound.
    bool start(const std::string& host, int port);
    int port() const { return m_port; }
    void stop();

    // Fault injection for tests: the next `count` requests fail as transient
    // internal errors before touching any state.
    void failNextRequests(int count);

private:
    // postBody: none for GET.
    void serve(const httplib::Request& request, httplib::Response& response,
               const std::optional<std::string>& postBody);
    bool takeInjectedFault();

    std::shared_ptr<TokenVerifier> m_verifier;
    std::unique_ptr<GameStore> m_store;
    std::unique_ptr<GameService> m_service;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    std::atomic<int> m_faultsToInject{0};
    std::atomic<bool> m_listenEnded{false};
    int m_port = 0;
};
