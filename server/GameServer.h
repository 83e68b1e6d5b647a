#pragma once

#include "GameService.h"
#include "GameStore.h"
#include "ListenerThread.h"
#include "ServerLimits.h"
#include "TlsFiles.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class AccessLog;
class ConnectionGuard;
class TokenVerifier;

// The game server over HTTP: "/v1/do.php?ac=..." answered with HTTP 200 and a
// JSON object; a transient failure drops the connection without an answer so
// the client's retries take over. Plain HTTP unless TLS files are given.
class GameServer {
public:
    // Opens (or creates) the database; throws TransientError when it cannot,
    // and std::runtime_error when the TLS files cannot be loaded.
    // Game tokens expire `tokenLifeSeconds` after their login, by `clock`.
    // `databaseWait` watches a wait for another program's lock on the
    // database while it is set up (see GameStore::SetUpWatch).
    GameServer(const std::string& databasePath, int ritSeconds,
               std::shared_ptr<TokenVerifier> verifier,
               const std::optional<TlsFiles>& tls = std::nullopt,
               int64_t tokenLifeSeconds = GameService::kDefaultTokenLifeSeconds,
               GameService::Clock clock = {}, GameStore::SetUpWatch databaseWait = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // How connections are shared out; before start().
    void setLimits(const ServerLimits& limits);

    // Binds and serves on a background thread; port 0 picks a free port.
    // False when the address cannot be bound (an address in use included:
    // the port is never shared), or a descriptor or thread that serving
    // needs cannot be had, with the reason in startError().
    bool start(const std::string& host, int port);
    const std::string& startError() const { return m_thread.startError(); }
    int port() const { return m_thread.port(); }
    void stop();
    // Why the server stopped listening without a stop (its listening socket
    // failed); "" while it listens.
    std::string listenerFailure() const { return m_thread.failure(); }

    // One access line per request goes to the sink (see AccessLog). Before start().
    void setAccessLog(std::function<void(const std::string&)> sink);
    // Where the server's own errors go, a line each (standard error unless
    // set). Before start().
    void setErrorLog(std::function<void(const std::string&)> sink) { m_errorLog = std::move(sink); }

    // Connections (through a trusted proxy, requests under way) now served
    // for a client address.
    size_t placesTaken(const std::string& address) const;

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
    ConnectionGuard* m_guard = nullptr;  // m_http's
    std::unique_ptr<AccessLog> m_accessLog;
    std::function<void(const std::string&)> m_errorLog;
    ListenerThread m_thread;  // last: stopped before the members it serves go
    std::atomic<int> m_faultsToInject{0};
};
