/*
 * Tests a microblog driver against a local fake HTTP server by checking which owner callbacks each
 * server answer leads to. SetUp seeds users 1001, 1002 and 1003, with 1001 befriending the other
 * two. It then starts the fake network on port 0, points the shared settings at its address and
 * issues a token for 1001. The driver reports to a SpyOwner, whose next() hands out recorded calls
 * in arrival order. Per-route faults replace, hold or drop the server's answers, and clearFaults
 * restores the network's own answers.
 */
#include "FakeNetwork.h"
#include "HangGuard.h"
#include "KsTempDir.h"

#include "weibo/WeiboDriverOwner.h"
#include "weibo/WeiboOptionNames.h"
#include "weibo/WeiboTestCase.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "support/KSAppFolders.h"
#include "support/KSSettings.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The app secret written into the settings: the token request body must carry it, and the
// library's log must never contain it.
const std::string kSecret = "0123456789abcdef0123456789abcdef";

// A parameter of a request as received; "" when it has none.
std::string param(const FakeRequest& request, const char* name)
{
    const auto found = request.params.find(name);
    return found == request.params.end() ? std::string() : found->second;
}

// Joins request targets one per line, so a failing assertion shows everything that was sent.
std::string targets(const std::vector<FakeRequest>& requests)
{
    std::string text;
    for (const FakeRequest& request : requests)
        text += request.target + "\n";
    return text;
}

// Records the driver's calls as "name:args" with the calling thread.
class SpyOwner : public WeiboDriverOwner {
public:
    // Each override flattens its arguments into one colon-joined string, with ints as decimal
    // text, so tests compare whole calls by string equality.
    void startLogin() override { record("startLogin"); }
    void onTokenRejected(uint64_t) override { record("onTokenRejected"); }
    void onLoginSuccess(const char* uid, const char* token, const char* expires, int refresh) override
    {
        record(std::string("onLoginSuccess:") + uid + ":" + token + ":" + expires + ":" + std::to_string(refresh));
    }
    void postFriendIds(const char* text, int fromMain) override
    {
        record(std::string("postFriendIds:") + text + ":" + std::to_string(fromMain));
    }
    void retryFriendIds(int fromWorker) override { record("retryFriendIds:" + std::to_string(fromWorker)); }
    void onUserInfo(const char* uid, const char* name, const char* picture) override
    {
        record(std::string("onUserInfo:") + uid + ":" + name + ":" + picture);
    }
    void onUserInfoFailed(const char* uid, int fromWorker) override
    {
        record(std::string("onUserInfoFailed:") + uid + ":" + std::to_string(fromWorker));
    }
    void onUserInfoUnanswered(const char* uid) override { record(std::string("onUserInfoUnanswered:") + uid); }

    // The next call, or "" when none came within 10 s.
    std::string next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate returns as soon as a call past m_taken exists, which also covers spurious
        // wakeups; otherwise the wait gives up after 10 s.
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_taken < m_calls.size(); });
        // Calls are consumed in order, each once; a timeout returns "", so the expectation fails
        // with a visible mismatch instead of hanging.
        return m_taken < m_calls.size() ? m_calls[m_taken++] : std::string();
    }
    // True when no recorded call ran on the asking thread, including when nothing was recorded;
    // tests call it from the test thread to show that callbacks arrive on the driver's own
    // threads.
    bool allOnOtherThreads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& id : m_threads) {
            if (id == std::this_thread::get_id())
                return false;
        }
        return true;
    }

private:
    // The call and its thread are stored under the same lock, so both vectors stay index-aligned;
    // notify_all wakes a waiting next().
    void record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    std::vector<std::thread::id> m_threads;
    // Index of the next unread call; it only grows.
    size_t m_taken = 0;
};

class WeiboDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_network.state().addUser("1001", "alice");
        m_network.state().addUser("1002", "bob");
        m_network.state().addUser("1003", "carol");
        m_network.state().makeFriends("1001", "1002");
        m_network.state().makeFriends("1001", "1003");
        // Port 0 is passed, and the real address is read back later through baseUrl().
        ASSERT_TRUE(m_network.start("127.0.0.1", 0));
        // Set before the driver exists, so the library's log lands in the temp folder that
        // logText() reads.
        kestrel::KSAppFolders::setWritableFolder(m_folder.path());
        // apiBase is the server address plus "/"; appKey, appSecret and redirect reappear
        // form-encoded in the token request checked by the first test.
        kestrel::KSSettings::shared()->loadText(R"({"microblog":{"apiBase":")" + m_network.baseUrl() +
                                                R"(/","appKey":"1234567890","appSecret":")" + kSecret +
                                                R"(","redirect":"http://game.test/sina2/callback"}})");
        m_token = m_network.state().issueToken(FakeNetworkState::Network::First, "1001", 3600);
        m_driver = std::make_unique<WeiboTestCase>();
        // The owner is attached before any request, so no callback is missed.
        m_driver->setOwner(&m_owner);
    }

    void TearDown() override
    {
        // Order matters: the driver is released first, then the shared helper is destroyed, then
        // the folders are reset.
        m_driver.reset();
        WeiboTestCaseHelper::destroyShared();
        kestrel::KSAppFolders::reset();
    }

    // Uses the token issued to 1001 in SetUp.
    void logIn() { m_driver->setSession(WeiboSession::start("1001", m_token)); }

    // The network's requests after the next call with a token was answered:
    // the client sends one at a time, in order, so a request made before it
    // would be among them. The call must come from the profile of carol (1003).
    std::vector<FakeRequest> requestsBeforeAnAnsweredOne()
    {
        logIn();
        // Faults are cleared so the 1003 profile gets the network's own answer, with an avatar
        // address built from baseUrl().
        m_network.clearFaults();
        m_driver->requestUserInfo("1003");
        EXPECT_EQ(m_owner.next(), "onUserInfo:1003:carol:" + m_network.baseUrl() + "/avatars/1003.jpg");
        // Returns every request recorded since the last clearRequests, not only the profile
        // request.
        return m_network.requests();
    }

    std::string logText()
    {
        std::ifstream file(m_folder.file(WeiboTestCaseHelper::kLogName));
        // Reads the whole file; if it is missing, the stream fails and the result is "".
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    KsTempDir m_folder;
    FakeNetwork m_network;
    SpyOwner m_owner;
    std::string m_token;
    std::unique_ptr<WeiboTestCase> m_driver;
    // Declared last, so it is destroyed first, before the driver and the network.
    HangGuard m_guard{120s, "the microblog driver"};
};

TEST_F(WeiboDriverTest, CodeForTokenLogsInOrStartsANewLogin)
{
    // The code belongs to 1002, so a success must name 1002, not the SetUp user 1001.
    const std::string code = m_network.state().issueCode("1002");
    m_driver->requestAccessToken(code.c_str());
    const std::string call = m_owner.next();
    // rfind at position 0 is a prefix test: only the start of the issued token is fixed, so the
    // rest is not compared.
    ASSERT_EQ(call.rfind("onLoginSuccess:1002:2.00", 0), 0u) << call;
    // Only the last 12 characters, expires and refresh, are compared exactly.
    EXPECT_EQ(call.substr(call.size() - 12), ":157679999:1");
    const auto sent = m_network.requestsTo("/oauth2/access_token");
    ASSERT_EQ(sent.size(), 1u);
    // Form-encoded body; the redirect is percent-encoded, for example ":" as %3A and "/" as %2F.
    EXPECT_EQ(sent[0].body, "client_id=1234567890&client_secret=" + kSecret +
                                "&grant_type=authorization_code&code=" + code +
                                "&redirect_uri=http%3A%2F%2Fgame.test%2Fsina2%2Fcallback");

    // A used code is refused (21325): any refusal of the token call means a new login.
    m_driver->requestAccessToken(code.c_str());
    EXPECT_EQ(m_owner.next(), "startLogin");
    // An answer without a user id does not count as a login either.
    FakeRouteFault noUid;
    // A 200 answer with a token but no uid field.
    noUid.body = R"({"access_token":"t","expires_in":5})";
    m_network.setFault("/oauth2/access_token", noUid);
    m_driver->requestAccessToken("whatever");
    EXPECT_EQ(m_owner.next(), "startLogin");
    // An empty code awaits no call; only the thread check below covers it.
    m_driver->requestAccessToken("");
    EXPECT_TRUE(m_owner.allOnOtherThreads());

    // The library's log lives in the writable folder and names no secret.
    const std::string log = logText();
    EXPECT_NE(log.find("onWeiboRespComplated| Option Id: MB_OPTION_OAUTH2_ACCESS_TOKEN"), std::string::npos) << log;
    EXPECT_NE(log.find("onWeiboRespErrored| Option Id: MB_OPTION_OAUTH2_ACCESS_TOKEN | error code: 21325"),
              std::string::npos)
        << log;
    // None of the secret, the used code or any token starting "2.00" may appear in the log.
    for (const std::string& secret : {kSecret, code, std::string("2.00")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(WeiboDriverTest, FriendIdAnswers)
{
    // Without a user id nothing is asked.
    m_driver->requestFriendIds();
    // After this, every friend-id request must carry uid 1001, as checked at the end.
    logIn();
    // Non-integer ids are skipped ("x", 1.5 and null give 1,2), 5000000000 is kept, and bad or
    // deeply nested JSON or an object for ids gives no call.
    const struct {
        const char* body;  // empty: the network's own answer
        const char* call;  // empty: no call
    } cases[] = {
        {"", "postFriendIds:fuids=1002,1003:0"},
        {R"({"ids":[1,22,333]})", "postFriendIds:fuids=1,22,333:0"},
        {R"({"ids":[]})", "postFriendIds:fuids=:0"},
        {R"({"ids":[1,"x",2,1.5,null]})", "postFriendIds:fuids=1,2:0"},
        {R"({"ids":[5000000000]})", "postFriendIds:fuids=5000000000:0"},
        {"not json", ""},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", ""},
        {R"({"ids":{}})", ""},
    };
    const std::string path = "/2/friendships/friends/bilateral/ids.json";
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.body);
        FakeRouteFault answer;
        answer.body = entry.body;
        m_network.setFault(path, answer);
        m_driver->requestFriendIds();
        // To prove the answer made no call, a clean request follows; if the faulty one had made a
        // call, next() would return that call instead of the default list.
        if (!*entry.call) {
            // The answers come in order: the next call proves this one gave none.
            m_network.clearFaults();
            m_driver->requestFriendIds();
            EXPECT_EQ(m_owner.next(), "postFriendIds:fuids=1002,1003:0");
        } else {
            EXPECT_EQ(m_owner.next(), entry.call);
        }
    }
    // Every friend-id request sent during the test, faulty rounds included, carried uid 1001.
    for (const FakeRequest& request : m_network.requestsTo(path))
        EXPECT_EQ(request.params.find("uid")->second, "1001");
}

TEST_F(WeiboDriverTest, ErrorAnswers)
{
    logIn();
    const std::string ids = "/2/friendships/friends/bilateral/ids.json";
    const std::string show = "/2/users/show.json";
    // option picks the request: 1 is the token call, 44 a profile and 66 friend ids, matching
    // WeiboOptionNames.
    const struct {
        const char* what;
        std::string path;  // the route that misbehaves
        int status;
        const char* body;
        bool drop;
        int option;
        const char* call;
        const char* then = nullptr;  // a second call
    } cases[] = {
        {"profile", "", 0, "", false, 44, "onUserInfo:1002:bob:"},
        {"21327 ids", ids, 400, R"({"error_code":21327,"error":"expired_token"})", false, 66, "onTokenRejected"},
        {"21327 profile", show, 401, R"({"error_code":"21327"})", false, 44, "onTokenRejected",
         "onUserInfoUnanswered:1002"},
        {"21327 token", "/oauth2/access_token", 400, R"({"error_code":21327})", false, 1, "startLogin"},
        {"10001 token", "/oauth2/access_token", 400, R"({"error_code":10001})", false, 1, "startLogin"},
        {"10001 ids", ids, 400, R"({"error_code":10001})", false, 66, "retryFriendIds:1"},
        {"10001 profile", show, 400, R"({"error_code":10001})", false, 44, "onUserInfoFailed:1002:1"},
        {"dropped ids", ids, 0, "", true, 66, "retryFriendIds:1"},
        {"dropped profile", show, 0, "", true, 44, "onUserInfoFailed:1002:1"},
        {"500 profile", show, 500, "", false, 44, "onUserInfoFailed:1002:1"},
        {"profile without id", show, 200, R"({"screen_name":"bob"})", false, 44, "onUserInfoFailed:1002:1"},
        {"profile of another user", show, 200, R"({"idstr":"1003","screen_name":"carol"})", false, 44,
         "onUserInfoFailed:1002:1"},
        {"profile with an unsafe id", show, 200, R"({"idstr":"../1002","screen_name":"bob"})", false, 44,
         "onUserInfoFailed:1002:1"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Cleared each round so only the one route of this case misbehaves.
        m_network.clearFaults();
        if (!entry.path.empty()) {
            FakeRouteFault fault;
            fault.status = entry.status;
            fault.body = entry.body;
            fault.dropConnection = entry.drop;
            m_network.setFault(entry.path, fault);
        }
        if (entry.option == 1)
            m_driver->requestAccessToken("code");
        else if (entry.option == 44)
            m_driver->requestUserInfo("1002");
        else
            m_driver->requestFriendIds();
        const std::string call = m_owner.next();
        // A prefix compare, so calls carrying variable tails still match.
        EXPECT_EQ(call.substr(0, std::string(entry.call).size()), entry.call);
        if (entry.then) {
            EXPECT_EQ(m_owner.next(), entry.then);
        }
    }
    EXPECT_TRUE(m_owner.allOnOtherThreads());
}

// Answers to requests sent before the session changed say nothing of the
// new one: a friend list is not passed on, a profile (even a refusal of its
// token) is only reported unanswered. Without a token nothing is asked.
TEST_F(WeiboDriverTest, AnswersOfAnEndedSessionOnlyEndTheirRequests)
{
    logIn();
    FakeRouteFault hold;
    hold.hold = true;
    // Holds one answer only; later friend-id requests are answered normally.
    hold.times = 1;
    m_network.setFault("/2/friendships/friends/bilateral/ids.json", hold);
    FakeRouteFault expired;
    expired.status = 401;
    expired.body = R"({"error_code":21327,"error":"expired_token"})";
    m_network.setFault("/2/users/show.json", expired);
    m_driver->requestFriendIds();
    m_driver->requestUserInfo("1002");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls up to 10 s until the friend-id answer is actually held.
    while (m_network.heldAnswers() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(m_network.heldAnswers(), 1);
    // The session changes while the old friend list is held and the old token's refusal for 1002
    // is pending, so both answers are stale.
    m_driver->setSession(WeiboSession::start("1001", "2.00second"));
    m_network.releaseHeld();
    // The friend list came first and gave nothing.
    EXPECT_EQ(m_owner.next(), "onUserInfoUnanswered:1002");

    // The new token refused: that is news.
    m_driver->requestUserInfo("1003");
    EXPECT_EQ(m_owner.next(), "onTokenRejected");
    EXPECT_EQ(m_owner.next(), "onUserInfoUnanswered:1003");
    // After the two stale answers and the 1003 refusal, the driver's count of dropped answers is
    // expected to be 2.
    EXPECT_EQ(m_driver->droppedAnswers(), 2);

    // An empty session has no token: friend ids send nothing, and the profile is reported
    // unanswered at once.
    m_driver->setSession(WeiboSession::start("", ""));
    // Clears the request log so only requests from here on are examined.
    m_network.clearRequests();
    m_driver->requestFriendIds();
    m_driver->requestUserInfo("1002");
    EXPECT_EQ(m_owner.next(), "onUserInfoUnanswered:1002");
    // The helper logs in again and asks for 1003; requests go one at a time, so a single request
    // proves the two calls above sent nothing.
    const std::vector<FakeRequest> sent = requestsBeforeAnAnsweredOne();
    ASSERT_EQ(sent.size(), 1u) << "asked without a login:\n" << targets(sent);
    EXPECT_EQ(param(sent[0], "uid"), "1003");
}

// The driver looks at the session's token, then the client builds the
// address. A refusal on the worker thread may empty the token in between (it
// reaches the client first): the client looks again under its lock, sends
// nothing, and the profile waits for the next login.
TEST_F(WeiboDriverTest, NothingIsAskedWithTheTokenARefusalHasJustEmptied)
{
    logIn();
    // Empties the client's token directly for a session built from 1001 with an empty token, as a
    // refusal on the worker would, while the driver still holds the original token.
    WeiboTestCaseHelper::shared()->client().setAccessToken("", WeiboSession::start("1001", "").id);
    m_driver->requestFriendIds();
    m_driver->requestUserInfo("1002");
    EXPECT_EQ(m_owner.next(), "onUserInfoUnanswered:1002");
    const std::vector<FakeRequest> sent = requestsBeforeAnAnsweredOne();
    // Every request sent must carry a non-empty access_token.
    for (const FakeRequest& request : sent)
        EXPECT_NE(param(request, "access_token"), "") << "asked with an empty token: " << request.path;
    // Only the 1003 profile request from the helper may have been sent.
    EXPECT_EQ(sent.size(), 1u) << targets(sent);
}

TEST(WeiboOptionNamesTest, NamesForTableIdsAndNumbersForOthers)
{
    // Ids found in the table map to their names, with 122 as the highest entry checked.
    EXPECT_EQ(WeiboOptionNames::name(1), "OAUTH2_ACCESS_TOKEN");
    EXPECT_EQ(WeiboOptionNames::name(44), "GET_USERS_SHOW");
    EXPECT_EQ(WeiboOptionNames::name(66), "GET_FRIENDSHIPS_BILATERAL_IDS");
    EXPECT_EQ(WeiboOptionNames::name(122), "GET_SHORT_URL_COMMENT_COMMENTS");
    // Ids outside the table, including 0, -1 and 123, come back as their decimal text.
    for (const int other : {0, 2, 3, 123, -1})
        EXPECT_EQ(WeiboOptionNames::name(other), std::to_string(other));
}

}  // namespace
