/*
 * Runs two fake microblog networks on one embedded HTTP server. Every route goes through route(),
 * which wraps its handler in serve(). Each request is recorded first, then delayed, held, dropped
 * or altered by the fault set for its path, and only then answered by the handler. Faults, the
 * global delay, the held count, the release counter, the stop flag, the request log and the access
 * logger share one mutex. This is needed because handlers run on server threads while tests change
 * these values from elsewhere. Held answers wait on a condition variable until releaseHeld() bumps
 * the counter or stop() sets the stop flag.
 */
#include "FakeNetwork.h"

#include "FakeAvatar.h"
#include "FakeNetworkControl.h"
#include "FakeNetworkText.h"

#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>

namespace {

using Network = FakeNetworkState::Network;

// Same cap as the control routes; setDelayForAll and takeFault both clamp to it, so a route delay
// plus the global delay never exceeds one minute.
constexpr int kMaxDelayMs = 60000;
constexpr size_t kMaxSuggestions = 10;

// Paths that faults may be set on; the control route refuses any other. The avatar entry is the
// shared key that route() maps the avatar pattern onto.
const std::vector<std::string> kRoutes = {
    "/oauth2/authorize",
    "/oauth2/access_token",
    "/oauth2/get_token_info",
    "/2/users/show.json",
    "/2/friendships/friends/bilateral/ids.json",
    "/2/statuses/upload.json",
    "/2/friendships/create.json",
    "/2/search/suggestions/at_users.json",
    "/avatars/<uid>.jpg",
    "/cgi-bin/oauth2/authorize",
    "/api/t/add_pic",
    "/api/friends/add",
    "/api/friends/match_nick_tips",
};

void answerJson(httplib::Response& response, const Json::Value& value, int status = 200)
{
    response.status = status;
    response.set_content(FakeNetworkText::json(value), "application/json; charset=utf-8");
}

// The first network's error answer.
void firstNetworkError(httplib::Response& response, const httplib::Request& request, int code,
                       const char* error, int status = 400)
{
    Json::Value value(Json::objectValue);
    value["error"] = error;
    value["error_code"] = code;
    value["request"] = request.path;
    answerJson(response, value, status);
}

// The second network's answer frame: "ret", "errcode", "msg" and "data".
void secondNetworkAnswer(httplib::Response& response, int errcode, const char* msg,
                         const Json::Value& data = Json::Value())
{
    Json::Value value(Json::objectValue);
    // Any non-zero errcode reports ret 3; only success reports 0 in both fields.
    value["ret"] = errcode == 0 ? 0 : 3;
    value["errcode"] = errcode;
    value["msg"] = msg;
    value["data"] = data;
    // Keeps the low 24 bits of the steady clock count, so seqid varies between answers but can
    // repeat.
    value["seqid"] = Json::UInt64(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffff);
    answerJson(response, value);
}

// A form field, a query parameter or a multipart text field.
std::string field(const httplib::Request& request, const char* name)
{
    // A query or form parameter wins over a multipart part of the same name. A field found in
    // neither gives the empty string, which the handlers treat as missing.
    if (request.has_param(name))
        return request.get_param_value(name);
    if (request.has_file(name))
        return request.get_file_value(name).content;
    return {};
}

Json::Value numericId(const std::string& uid)
{
    return Json::UInt64(std::stoull(uid));
}

bool isRedirectAddress(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

}  // namespace

FakeNetwork::FakeNetwork(FakeNetworkState::Clock clock)
    : m_state(std::move(clock)), m_http(std::make_unique<httplib::Server>())
{
    addFirstNetworkRoutes();
    addSecondNetworkRoutes();
    FakeNetworkControl::install(*m_http, *this);
    // Only 404s with an empty body are filled in. The avatar route's own "no such avatar" 404
    // keeps its text, while unknown paths get the first network's error frame.
    m_http->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (response.status == 404 && response.body.empty())
            firstNetworkError(response, request, 10014, "the route does not exist", 404);
    });
}

FakeNetwork::~FakeNetwork()
{
    // Stopping here ends delayed and held answers before the members they use are destroyed.
    stop();
}

const std::vector<std::string>& FakeNetwork::routes()
{
    return kRoutes;
}

bool FakeNetwork::serveContent(const std::string& folder)
{
    // The library refuses paths that leave the folder.
    return m_http->set_mount_point(kContentPath, folder);
}

bool FakeNetwork::start(const std::string& host, int port)
{
    m_host = host;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A restart clears the flag an earlier stop() left set; without this, every hold would
        // return at once.
        m_stopping = false;
    }
    return m_thread.start(*m_http, host, port);
}

void FakeNetwork::stop()
{
    // Delays and holds end early while the server stops.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set under the mutex before notifying, so a waiter checking its predicate
        // cannot miss it.
        m_stopping = true;
    }
    m_released.notify_all();
    // Held answers are woken before the server thread is stopped, so stopping does not wait on
    // them.
    m_thread.stop();
}

int FakeNetwork::port() const
{
    return m_thread.port();
}

std::string FakeNetwork::baseUrl() const
{
    return "http://" + m_host + ":" + std::to_string(port());
}

void FakeNetwork::setFault(const std::string& path, const FakeRouteFault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A fault counts as having no effect when every field is at its default. Such a fault, or one
    // with times 0, erases the path's entry instead of storing it.
    const bool noEffect = fault.delayMs <= 0 && !fault.hold && fault.status == 0 && !fault.emptyBody &&
                          !fault.dropConnection && fault.body.empty();
    if (noEffect || fault.times == 0)
        m_faults.erase(path);
    else
        m_faults[path] = fault;
}

void FakeNetwork::setDelayForAll(int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Negative values become 0 and large ones the cap; for example, 90000 becomes 60000.
    m_delayForAll = std::clamp(delayMs, 0, kMaxDelayMs);
}

void FakeNetwork::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    // Leaves held answers waiting and the request log untouched.
    m_delayForAll = 0;
}

int FakeNetwork::heldAnswers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

void FakeNetwork::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_releases;
    }
    m_released.notify_all();
}

void FakeNetwork::stopHolding()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only future requests stop being held; answers already waiting still need releaseHeld() or
    // stop().
    for (auto& entry : m_faults)
        entry.second.hold = false;
}

void FakeNetwork::waitForRelease()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each waiter remembers the counter on entry and leaves once it changes. A release therefore
    // frees every answer held before it, but none that arrive afterwards. m_held counts the
    // waiters for heldAnswers().
    const uint64_t releases = m_releases;
    ++m_held;
    m_released.wait(lock, [&] { return m_releases != releases || m_stopping; });
    --m_held;
}

std::vector<FakeRequest> FakeNetwork::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<FakeRequest> FakeNetwork::requestsTo(const std::string& path) const
{
    std::vector<FakeRequest> found;
    // requests() returns a copy taken under the lock, so the filter runs without the mutex and may
    // move entries out.
    for (FakeRequest& request : requests()) {
        if (request.path == path)
            found.push_back(std::move(request));
    }
    return found;
}

void FakeNetwork::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

void FakeNetwork::setAccessLog(std::function<void(const std::string&)> log)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accessLog = std::move(log);
}

FakeRouteFault FakeNetwork::takeFault(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FakeRouteFault fault;
    const auto found = m_faults.find(path);
    if (found != m_faults.end()) {
        fault = found->second;
        // times -1 never counts down, so the fault stays. A positive count is decremented and the
        // entry erased at zero; times 2 affects two requests. The returned copy is taken before
        // the decrement.
        if (found->second.times > 0 && --found->second.times == 0)
            m_faults.erase(found);
    }
    // The global delay applies even when the path has no fault. For example, a route delay of
    // 50000 plus a global 20000 is clamped to 60000.
    fault.delayMs = std::clamp(fault.delayMs + m_delayForAll, 0, kMaxDelayMs);
    return fault;
}

void FakeNetwork::record(const httplib::Request& request)
{
    FakeRequest entry;
    entry.method = request.method;
    entry.path = request.path;
    entry.target = request.target;
    // Query and form fields, then the multipart parts' contents, go into one multimap; a name
    // present in both appears twice.
    entry.params.insert(request.params.begin(), request.params.end());
    for (const auto& part : request.files)
        entry.params.emplace(part.first, part.second.content);
    entry.body = request.body;
    // The entry is built before taking the lock, so the lock covers only the append.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(std::move(entry));
}

void FakeNetwork::route(const char* method, const std::string& path, Handler handler)
{
    // Avatars share one fault entry under their pattern's name.
    const std::string faultPath = path.find('(') == std::string::npos ? path : "/avatars/<uid>.jpg";
    auto serveRoute = [this, faultPath, handler](const httplib::Request& request,
                                                 httplib::Response& response) {
        serve(faultPath, handler, request, response);
    };
    // Any method other than "GET" is registered as POST.
    if (std::string(method) == "GET")
        m_http->Get(path, serveRoute);
    else
        m_http->Post(path, serveRoute);
}

void FakeNetwork::serve(const std::string& path, const Handler& handler, const httplib::Request& request,
                        httplib::Response& response)
{
    // The clock starts before recording and fault handling, so the logged time includes any delay
    // and hold.
    const auto started = std::chrono::steady_clock::now();
    record(request);
    const FakeRouteFault fault = takeFault(path);
    const auto until = started + std::chrono::milliseconds(fault.delayMs);
    // Sleeps in steps so that stop() never waits for a long delay.
    while (std::chrono::steady_clock::now() < until && m_http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(fault.delayMs, 20)));
    // A hold begins only after the delay has passed, so the two add up.
    if (fault.hold)
        waitForRelease();

    // The content provider announces a one-byte body and then returns false, so the connection
    // ends without it. The handler never runs, so the request changes no state.
    if (fault.dropConnection) {
        response.status = 200;
        response.set_content_provider(1, "application/json",
                                      [](size_t, size_t, httplib::DataSink&) { return false; });
    } else {
        handler(request, response);
        // Overrides apply after the handler, replacing what it set; emptyBody is checked last, so
        // it wins over a fault body.
        if (fault.status != 0)
            response.status = fault.status;
        if (!fault.body.empty())
            response.body = fault.body;
        if (fault.emptyBody)
            response.body.clear();
    }

    std::function<void(const std::string&)> log;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The logger is copied under the lock and called outside it, so a slow logger blocks
        // neither other requests nor setAccessLog().
        log = m_accessLog;
    }
    if (log) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        log(request.remote_addr + " " + request.method + " " + request.path + " " +
            std::to_string(response.status) + " " + std::to_string(elapsed.count()) + "ms" +
            (fault.dropConnection ? " dropped" : ""));
    }
}

bool FakeNetwork::firstNetworkUser(const httplib::Request& request, httplib::Response& response,
                                   std::string& uid)
{
    // tokenState also fills uid. An expired token gets its own error; an unknown one falls through
    // to the invalid-token error below.
    switch (m_state.tokenState(Network::First, field(request, "access_token"), &uid)) {
    case FakeNetworkState::TokenState::Valid:
        return true;
    case FakeNetworkState::TokenState::Expired:
        firstNetworkError(response, request, 21327, "expired_token", 401);
        return false;
    case FakeNetworkState::TokenState::Unknown:
        break;
    }
    firstNetworkError(response, request, 21332, "invalid_access_token", 401);
    return false;
}

bool FakeNetwork::secondNetworkUser(const httplib::Request& request, httplib::Response& response,
                                    std::string& uid)
{
    const auto state = m_state.tokenState(Network::Second, field(request, "access_token"), &uid);
    // Success needs a valid token and an openid field equal to the one derived from the token's
    // user. An expired token answers errcode 37 and anything else 36, both with HTTP status 200.
    if (state == FakeNetworkState::TokenState::Valid && field(request, "openid") == FakeNetworkText::openId(uid))
        return true;
    secondNetworkAnswer(response, state == FakeNetworkState::TokenState::Expired ? 37 : 36,
                        "access token invalid");
    return false;
}

void FakeNetwork::addFirstNetworkRoutes()
{
    route("GET", "/oauth2/authorize", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_content(FakeNetworkText::loginPage("/oauth2/authorize", request.get_param_value("client_id"),
                                                        request.get_param_value("redirect_uri"), m_state.users()),
                             "text/html; charset=utf-8");
    });
    // The login button: back to the redirect address with a one-use code.
    route("POST", "/oauth2/authorize", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string redirect = field(request, "redirect_uri");
        const std::string uid = field(request, "uid");
        if (!isRedirectAddress(redirect) || !m_state.user(uid)) {
            firstNetworkError(response, request, 21323, "invalid_request");
            return;
        }
        const char joiner = redirect.find('?') == std::string::npos ? '?' : '&';
        response.set_redirect(redirect + joiner + "code=" + m_state.issueCode(uid));
    });
    route("POST", "/oauth2/access_token", [this](const httplib::Request& request, httplib::Response& response) {
        if (field(request, "grant_type") != "authorization_code") {
            firstNetworkError(response, request, 21328, "unsupported_grant_type");
            return;
        }
        // An empty uid means redeemCode refused the code.
        const std::string uid = m_state.redeemCode(field(request, "code"));
        if (uid.empty()) {
            firstNetworkError(response, request, 21325, "invalid_grant");
            return;
        }
        Json::Value value(Json::objectValue);
        value["access_token"] = m_state.issueToken(Network::First, uid, kTokenLifeSeconds);
        // remind_in is sent as a string, while expires_in is sent as a number.
        value["remind_in"] = std::to_string(kTokenLifeSeconds);
        value["expires_in"] = Json::Int64(kTokenLifeSeconds);
        value["uid"] = uid;
        answerJson(response, value);
    });
    route("POST", "/oauth2/get_token_info", [this](const httplib::Request& request, httplib::Response& response) {
        std::string uid;
        int64_t secondsLeft = 0;
        int64_t createdAt = 0;
        const auto state =
            m_state.tokenState(Network::First, field(request, "access_token"), &uid, &secondsLeft, &createdAt);
        // Expired tokens still get their info, with expire_in clamped at 0; only unknown tokens
        // are refused.
        if (state == FakeNetworkState::TokenState::Unknown) {
            firstNetworkError(response, request, 21332, "invalid_access_token");
            return;
        }
        Json::Value value(Json::objectValue);
        value["uid"] = numericId(uid);
        value["appkey"] = "";
        value["scope"] = "";
        value["create_at"] = Json::Int64(createdAt);
        value["expire_in"] = Json::Int64(std::max<int64_t>(secondsLeft, 0));
        answerJson(response, value);
    });
    route("GET", "/2/users/show.json", [this](const httplib::Request& request, httplib::Response& response) {
        std::string caller;
        if (!firstNetworkUser(request, response, caller))
            return;
        // A uid parameter takes precedence over screen_name.
        const auto shown = request.has_param("uid") ? m_state.user(request.get_param_value("uid"))
                                                    : m_state.userNamed(request.get_param_value("screen_name"));
        if (!shown) {
            firstNetworkError(response, request, 20003, "User does not exists!");
            return;
        }
        // Built from baseUrl(), so the picture points back at this server's avatar route.
        const std::string picture = baseUrl() + "/avatars/" + shown->uid + ".jpg";
        Json::Value value(Json::objectValue);
        value["id"] = numericId(shown->uid);
        value["idstr"] = shown->uid;
        value["screen_name"] = shown->name;
        value["name"] = shown->name;
        value["profile_image_url"] = picture;
        value["avatar_large"] = picture;
        answerJson(response, value);
    });
    route("GET", "/2/friendships/friends/bilateral/ids.json",
          [this](const httplib::Request& request, httplib::Response& response) {
              std::string caller;
              if (!firstNetworkUser(request, response, caller))
                  return;
              // Without a uid parameter, the caller's own friends are listed.
              const std::string uid = request.has_param("uid") ? request.get_param_value("uid") : caller;
              Json::Value ids(Json::arrayValue);
              for (const std::string& id : m_state.bilateralIds(uid))
                  ids.append(numericId(id));
              Json::Value value(Json::objectValue);
              value["total_number"] = ids.size();
              value["ids"] = std::move(ids);
              value["previous_cursor"] = 0;
              value["next_cursor"] = 0;
              answerJson(response, value);
          });
    // The regex accepts 1 to 20 digits, and matches[1] holds them.
    route("GET", R"(/avatars/(\d{1,20})\.jpg)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string uid = request.matches[1];
        if (!m_state.user(uid)) {
            response.status = 404;
            response.set_content("no such avatar", "text/plain");
            return;
        }
        response.set_content(FakeAvatar::jpeg(uid), "image/jpeg");
    });
    route("POST", "/2/statuses/upload.json", [this](const httplib::Request& request, httplib::Response& response) {
        std::string uid;
        if (!firstNetworkUser(request, response, uid))
            return;
        FakeNetworkState::Post post;
        post.uid = uid;
        post.text = field(request, "status");
        post.picture = field(request, "pic");
        if (post.text.empty() || post.picture.empty()) {
            firstNetworkError(response, request, 10016, "miss required parameter");
            return;
        }
        int64_t id = 0;
        // addPost returning false is answered as repeated content.
        if (!m_state.addPost(post, &id)) {
            firstNetworkError(response, request, 20019, "repeat content!");
            return;
        }
        Json::Value value(Json::objectValue);
        value["created_at"] = FakeNetworkText::createdAt(m_state.now());
        value["id"] = Json::Int64(id);
        value["text"] = post.text;
        answerJson(response, value);
    });
    route("POST", "/2/friendships/create.json", [this](const httplib::Request& request, httplib::Response& response) {
        std::string uid;
        if (!firstNetworkUser(request, response, uid))
            return;
        const auto target = m_state.userNamed(field(request, "screen_name"));
        if (!target) {
            firstNetworkError(response, request, 20003, "User does not exists!");
            return;
        }
        // This route calls both follow and addFollow, whereas the second network's add route calls
        // only addFollow.
        m_state.follow(uid, target->uid);
        m_state.addFollow({Network::First, uid, target->name});
        Json::Value value(Json::objectValue);
        value["id"] = numericId(target->uid);
        value["idstr"] = target->uid;
        value["screen_name"] = target->name;
        answerJson(response, value);
    });
    route("GET", "/2/search/suggestions/at_users.json",
          [this](const httplib::Request& request, httplib::Response& response) {
              std::string uid;
              if (!firstNetworkUser(request, response, uid))
                  return;
              Json::Value value(Json::arrayValue);
              // usersMatching is given kMaxSuggestions as its limit.
              for (const auto& user : m_state.usersMatching(request.get_param_value("q"), kMaxSuggestions)) {
                  Json::Value entry(Json::objectValue);
                  entry["uid"] = numericId(user.uid);
                  entry["nickname"] = user.name;
                  entry["remark"] = "";
                  value.append(std::move(entry));
              }
              answerJson(response, value);
          });
}

void FakeNetwork::addSecondNetworkRoutes()
{
    route("GET", "/cgi-bin/oauth2/authorize", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_content(FakeNetworkText::loginPage("/cgi-bin/oauth2/authorize",
                                                        request.get_param_value("client_id"),
                                                        request.get_param_value("redirect_uri"), m_state.users()),
                             "text/html; charset=utf-8");
    });
    // Implicit grant: the token travels back in the redirect's fragment.
    route("POST", "/cgi-bin/oauth2/authorize", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string redirect = field(request, "redirect_uri");
        const auto user = m_state.user(field(request, "uid"));
        if (!isRedirectAddress(redirect) || !user) {
            secondNetworkAnswer(response, 1, "invalid request");
            return;
        }
        // The token is issued at once, with no code exchange, and is placed in the fragment below.
        const std::string token = m_state.issueToken(Network::Second, user->uid, kTokenLifeSeconds);
        // openkey is the 8 characters of the token from offset 3, and name and nick are
        // URL-encoded.
        response.set_redirect(redirect + "#access_token=" + token +
                              "&expires_in=" + std::to_string(kTokenLifeSeconds) +
                              "&openid=" + FakeNetworkText::openId(user->uid) + "&openkey=" + token.substr(3, 8) +
                              "&refresh_token=&state=&name=" + httplib::detail::encode_query_param(user->name) +
                              "&nick=" + httplib::detail::encode_query_param(user->name));
    });
    route("POST", "/api/t/add_pic", [this](const httplib::Request& request, httplib::Response& response) {
        std::string uid;
        if (!secondNetworkUser(request, response, uid))
            return;
        // Aggregate order is network, uid, text, picture; text comes from "content" rather than
        // "status".
        FakeNetworkState::Post post{Network::Second, uid, field(request, "content"), field(request, "pic")};
        int64_t id = 0;
        if (post.text.empty() || post.picture.empty()) {
            secondNetworkAnswer(response, 1, "missing parameter");
            return;
        }
        if (!m_state.addPost(post, &id)) {
            secondNetworkAnswer(response, 13, "repeat content");
            return;
        }
        Json::Value data(Json::objectValue);
        data["id"] = std::to_string(id);
        data["time"] = Json::Int64(m_state.now());
        secondNetworkAnswer(response, 0, "ok", data);
    });
    route("POST", "/api/friends/add", [this](const httplib::Request& request, httplib::Response& response) {
        std::string uid;
        if (!secondNetworkUser(request, response, uid))
            return;
        const auto target = m_state.userNamed(field(request, "name"));
        if (!target) {
            secondNetworkAnswer(response, 4, "no such account");
            return;
        }
        m_state.addFollow({Network::Second, uid, target->name});
        secondNetworkAnswer(response, 0, "ok");
    });
    route("GET", "/api/friends/match_nick_tips", [this](const httplib::Request& request, httplib::Response& response) {
        std::string uid;
        if (!secondNetworkUser(request, response, uid))
            return;
        Json::Value info(Json::arrayValue);
        for (const auto& user : m_state.usersMatching(request.get_param_value("match"), kMaxSuggestions)) {
            Json::Value entry(Json::objectValue);
            entry["name"] = user.name;
            entry["nick"] = user.name;
            info.append(std::move(entry));
        }
        // With no matches, the answer carries a null data field instead of an empty info list.
        if (info.empty()) {
            secondNetworkAnswer(response, 0, "ok");
            return;
        }
        Json::Value data(Json::objectValue);
        data["info"] = std::move(info);
        secondNetworkAnswer(response, 0, "ok", data);
    });
}
