#pragma once

#include "FakeTokenVerifier.h"
#include "GameServer.h"
#include "KsTempDir.h"

#include <httplib.h>
#include <json/value.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A game server on 127.0.0.1 with a free port, a fresh database and a fake
// network, plus a plain HTTP client shaped like the game's requests.
class GameServerHarness {
public:
    static constexpr int64_t kTokenLifeSeconds = 3600;

    explicit GameServerHarness(int ritSeconds = 600);

    GameServer& server() { return *m_server; }
    FakeTokenVerifier& network() { return *m_network; }
    const std::string& databasePath() const { return m_databasePath; }

    // The server's clock (Unix seconds), which only moves when told.
    void advanceClock(int64_t seconds) { m_now += seconds; }
    int64_t now() const { return m_now; }

    // Stops the server and starts a new one on the same database.
    void restart();
    // The same, sharing connections out by these limits.
    void restartWith(const ServerLimits& limits);

    // GET "/v1/do.php?<query>&t=<now>"; a null value when the answer is not JSON.
    Json::Value get(const std::string& query);
    // POST "/v1/do.php?<query>" with the body and, as the game sends it, a trailing NUL.
    Json::Value post(const std::string& query, const std::string& body, bool trailingNul = true);
    httplib::Result rawGet(const std::string& target);
    // GET target as it stands; a null value when the answer is not JSON.
    Json::Value getTarget(const std::string& target);

    // Grants the network token and logs in; the game token, or "" on refusal.
    std::string login(const std::string& uid);

    // Every row of every table, for before/after comparisons.
    std::string tables() const;
    // Runs SQL on the database as another program would, beside the server.
    void execute(const std::string& sql) const;

    // The server's access lines so far.
    std::vector<std::string> accessLines() const;
    // The first access line holding `part`, once the server has written it
    // (it logs after answering); "" when none comes within ten seconds.
    std::string awaitAccessLine(const std::string& part) const;

private:
    void startServer();

    KsTempDir m_folder;
    std::string m_databasePath;
    int m_ritSeconds;
    std::shared_ptr<FakeTokenVerifier> m_network;
    mutable std::mutex m_accessMutex;  // the server writes while it runs: it goes first
    mutable std::condition_variable m_accessWritten;
    std::vector<std::string> m_accessLines;
    std::unique_ptr<GameServer> m_server;
    ServerLimits m_limits;
    std::atomic<int64_t> m_now{static_cast<int64_t>(std::time(nullptr))};
};
