#include "GameServer.h"

#include "AccessLog.h"
#include "GameService.h"
#include "GameStore.h"
#include "GuardedHttpServer.h"
#include "RequestContext.h"
#include "TokenVerifier.h"
#include "TransientError.h"

#include <httplib.h>
#include <json/json.h>
#include <openssl/err.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace {

constexpr const char* kPath = "/v1/do.php";

std::string toText(const Json::Value& reply)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, reply);
}

void answer(httplib::Response& response, const Json::Value& reply)
{
    response.status = 200;
    response.set_content(toText(reply), "application/json");
}

// Ends the connection without an answer, so the client sees a failed transfer.
void dropConnection()
{
    if (RequestContext* context = RequestContext::current())
        context->drop();
}

// A parameter that must appear exactly once in the query.
bool singleParam(const httplib::Request& request, const char* name, std::string& value)
{
    if (request.get_param_value_count(name) != 1)
        return false;
    value = request.get_param_value(name);
    return true;
}

// Why OpenSSL failed, by the first reason it gave (a file it could not
// open, say); its errors are cleared.
std::string tlsFailure()
{
    unsigned long first = 0;
    while (const unsigned long error = ERR_get_error()) {
        if (first == 0)
            first = error;
    }
    if (first == 0)
        return {};
    // A system error (a file that cannot be opened) has no reason text of OpenSSL's.
    const char* reason =
        ERR_SYSTEM_ERROR(first) ? std::strerror(ERR_GET_REASON(first)) : ERR_reason_error_string(first);
    return reason ? std::string(": ") + reason : std::string();
}

}  // namespace

GameServer::GameServer(const std::string& databasePath, int ritSeconds,
                       std::shared_ptr<TokenVerifier> verifier, const std::optional<TlsFiles>& tls,
                       int64_t tokenLifeSeconds, GameService::Clock clock, GameStore::SetUpWatch databaseWait)
    : m_verifier(std::move(verifier)),
      m_store(std::make_unique<GameStore>(databasePath, tokenLifeSeconds, std::move(databaseWait))),
      m_service(std::make_unique<GameService>(*m_store, *m_verifier, ritSeconds, tokenLifeSeconds,
                                              std::move(clock))),
      m_errorLog([](const std::string& line) { std::cerr << line << std::endl; })
{
    if (tls) {
        auto https = std::make_unique<GuardedHttpsServer>(tls->certificatePath, tls->privateKeyPath);
        if (!https->is_valid())
            throw std::runtime_error("cannot load the TLS certificate or private key" + tlsFailure());
        m_guard = &https->guard();
        m_http = std::move(https);
    } else {
        auto http = std::make_unique<GuardedHttpServer>();
        m_guard = &http->guard();
        m_http = std::move(http);
    }
    // The connection guard has read every request, its body included,
    // before the library routes it.
    m_http->Get(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response, std::nullopt);
    });
    m_http->Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        const RequestContext* context = RequestContext::current();
        if (context && context->bodyTooLong()) {
            answer(response, GameService::refusal(GameErrorCode::BadBody));
            return;
        }
        serve(request, response, request.body);
    });
    // Any other path is answered like an unknown verb.
    const httplib::Server::Handler unknownPath = [](const httplib::Request&, httplib::Response& response) {
        answer(response, GameService::refusal(GameErrorCode::BadRequest));
    };
    m_http->Get(".*", unknownPath);
    m_http->Post(".*", unknownPath);
    // A refusal keeps its status (the connection guard's choice) and gets
    // the JSON body every answer has.
    m_http->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_content(toText(GameService::refusal(GameErrorCode::BadRequest)), "application/json");
    });
    // An exception inside the library is a failure of the server's own, as in a route.
    m_http->set_exception_handler([this](const httplib::Request&, httplib::Response&, std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            m_errorLog(std::string("gameserver: request failed: ") + error.what());
        } catch (...) {
            m_errorLog("gameserver: request failed");
        }
        dropConnection();
    });
}

GameServer::~GameServer()
{
    stop();
}

void GameServer::setLimits(const ServerLimits& limits)
{
    m_guard->setLimits(limits);
}

bool GameServer::start(const std::string& host, int port)
{
    return m_thread.start(*m_http, *m_guard, host, port, m_errorLog);
}

void GameServer::stop()
{
    m_thread.stop();
}

size_t GameServer::placesTaken(const std::string& address) const
{
    return m_guard->placesTaken(address);
}

void GameServer::setAccessLog(std::function<void(const std::string&)> sink)
{
    m_accessLog = std::make_unique<AccessLog>(std::move(sink), std::set<std::string>{kPath});
    m_accessLog->attach(*m_http);
}

void GameServer::failNextRequests(int count)
{
    m_faultsToInject = count;
}

bool GameServer::takeInjectedFault()
{
    int remaining = m_faultsToInject.load();
    while (remaining > 0 && !m_faultsToInject.compare_exchange_weak(remaining, remaining - 1)) {
    }
    return remaining > 0;
}

void GameServer::serve(const httplib::Request& request, httplib::Response& response,
                       const std::optional<std::string>& postBody)
{
    const bool isPost = postBody.has_value();
    if (takeInjectedFault()) {
        dropConnection();
        return;
    }
    try {
        std::string verb;
        std::string token;
        Json::Value reply = GameService::refusal(GameErrorCode::BadRequest);
        if (!singleParam(request, "ac", verb)) {
            // refused as a bad request
        } else if (!isPost && verb == "auth") {
            std::string uid;
            std::string networkToken;
            if (singleParam(request, "uid", uid) && singleParam(request, "sina_token", networkToken))
                reply = m_service->authenticate(uid, networkToken);
        } else if (!singleParam(request, "token", token)) {
            // every other verb needs its game token
        } else if (!isPost && verb == "getfuidsstatus") {
            reply = m_service->friendsStatus(token);
        } else if (isPost && verb == "postfuids") {
            reply = m_service->postFriendIds(token, *postBody);
        } else if (isPost && verb == "upstatus") {
            reply = m_service->uploadStatus(token, *postBody);
        }
        answer(response, reply);
    } catch (const std::exception& error) {
        // The message names the failure only, never tokens or the address.
        m_errorLog(std::string("gameserver: request failed: ") + error.what());
        dropConnection();
    }
}
