/*
 * Runs a GameServer on a free loopback port with a temporary database, a fake token verifier and a
 * clock that reads the atomic m_now. Access lines are collected under a mutex so tests can wait
 * for them. Requests use a new httplib client for each call, and replies are parsed into JSON; a
 * missing reply, a non-200 status or an unparsable body gives a null value. tables and execute
 * open the SQLite file on their own, beside the running server.
 */
#include "GameServerHarness.h"

#include <json/json.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

// The parse errors are not collected; any failure gives a null value.
Json::Value parseReply(const httplib::Result& result)
{
    Json::Value root;
    if (!result || result->status != 200)
        return root;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string& body = result->body;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, nullptr))
        return Json::Value();
    return root;
}

}  // namespace

// m_folder is declared before m_databasePath, so it exists when the path is made from it.
GameServerHarness::GameServerHarness(int ritSeconds)
    : m_databasePath(m_folder.file("game.db")),
      m_ritSeconds(ritSeconds),
      m_network(std::make_shared<FakeTokenVerifier>())
{
    startServer();
}

void GameServerHarness::startServer()
{
    // The clock lambda reads m_now, so advanceClock moves the server's time and nothing else does.
    m_server = std::make_unique<GameServer>(m_databasePath, m_ritSeconds, m_network, std::nullopt,
                                            kTokenLifeSeconds, [this] { return m_now.load(); });
    // Limits are applied before start, so restartWith's limits govern the first connection.
    m_server->setLimits(m_limits);
    // The callback runs on the server's threads; the notify wakes awaitAccessLine.
    m_server->setAccessLog([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(m_accessMutex);
        m_accessLines.push_back(line);
        m_accessWritten.notify_all();
    });
    // Port 0 lets the system choose a free port, which port() reports afterwards.
    if (!m_server->start("127.0.0.1", 0))
        ADD_FAILURE() << "game server did not bind to 127.0.0.1";
}

void GameServerHarness::restart()
{
    // The old server is destroyed before the new one is built, so the two never run on the
    // database together.
    m_server.reset();
    startServer();
}

void GameServerHarness::restartWith(const ServerLimits& limits)
{
    m_limits = limits;
    restart();
}

httplib::Result GameServerHarness::rawGet(const std::string& target)
{
    httplib::Client client("127.0.0.1", m_server->port());
    return client.Get(target);
}

Json::Value GameServerHarness::getTarget(const std::string& target)
{
    return parseReply(rawGet(target));
}

Json::Value GameServerHarness::get(const std::string& query)
{
    // The `t` mark is wall-clock time, not the harness clock.
    return getTarget("/v1/do.php?" + query + "&t=" + std::to_string(std::time(nullptr)));
}

Json::Value GameServerHarness::post(const std::string& query, const std::string& body,
                                    bool trailingNul)
{
    httplib::Client client("127.0.0.1", m_server->port());
    std::string bytes = body;
    if (trailingNul)
        bytes.push_back('\0');
    return parseReply(
        client.Post("/v1/do.php?" + query, bytes, "application/x-www-form-urlencoded"));
}

std::string GameServerHarness::login(const std::string& uid)
{
    const std::string networkToken = "net-" + uid;
    m_network->grant(uid, networkToken);
    // asString of a null member gives "", which is how a refusal shows.
    return get("ac=auth&uid=" + uid + "&sina_token=" + networkToken)["token"].asString();
}

std::vector<std::string> GameServerHarness::accessLines() const
{
    std::lock_guard<std::mutex> lock(m_accessMutex);
    // Returns a copy, so callers iterate without holding the lock the server writes under.
    return m_accessLines;
}

std::string GameServerHarness::awaitAccessLine(const std::string& part) const
{
    std::unique_lock<std::mutex> lock(m_accessMutex);
    std::string found;
    // The predicate checks lines already written first, then checks again on each notify; after
    // ten seconds `found` stays "".
    m_accessWritten.wait_for(lock, std::chrono::seconds(10), [&] {
        for (const std::string& line : m_accessLines) {
            if (line.find(part) != std::string::npos) {
                found = line;
                return true;
            }
        }
        return false;
    });
    return found;
}

void GameServerHarness::execute(const std::string& sql) const
{
    sqlite3* db = nullptr;
    char* error = nullptr;
    // Short-circuit stops at the first failing step; the 5000 ms busy timeout lets it wait while
    // the server holds a lock.
    if (sqlite3_open(m_databasePath.c_str(), &db) != SQLITE_OK || sqlite3_busy_timeout(db, 5000) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << "cannot run " << sql << ": " << (error ? error : sqlite3_errmsg(db));
    // Both calls accept null, which covers a failed open or a run with no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string GameServerHarness::tables() const
{
    sqlite3* db = nullptr;
    // A failed open can still allocate a handle, so it is closed anyway.
    if (sqlite3_open_v2(m_databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<cannot open>";
    }
    std::string dump;
    // Fixed orderings make two dumps comparable; the sqlite_master names catch schema changes.
    for (const char* sql : {"SELECT * FROM tokens ORDER BY uid, digest", "SELECT * FROM friends ORDER BY uid, fuid",
                            "SELECT * FROM statuses ORDER BY uid",
                            "SELECT name FROM sqlite_master ORDER BY name"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        // A failed prepare leaves the statement null, so no rows are added but the "--" separator
        // still is.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                // Each value ends with '|', NULL is spelled out, and rows end with a newline.
                dump += text ? reinterpret_cast<const char*>(text) : "NULL";
                dump += '|';
            }
            dump += '\n';
        }
        sqlite3_finalize(statement);
        dump += "--\n";
    }
    sqlite3_close(db);
    return dump;
}
