/*
 * Drives a running game server through GameServerHarness with requests it must refuse, and checks
 * that each refusal leaves the stored tables unchanged. The fixture logs in two players, makes
 * them mutual friends, posts a status for each and keeps the table dump in before.
 * expectRefusedWithoutChange puts the player's token into an attempt, sends it, and requires a
 * positive integer error code, no token and an identical dump. Further tests cover hostile ids,
 * bodies with or without a trailing zero byte, the 2000-friend bound after duplicates are removed,
 * and transient failures.
 */
#include "GameServerHarness.h"
#include "LoopbackConnection.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

const std::string kPlayer = "111";
const std::string kFriend = "222";
// Each field lies between 0 and 100, the range the attempts below probe from both ends.
const std::string kValidStatus = R"(status={"pos":3,"gold":2,"silver":1})";

// Keeps letters, digits, '-', '_' and '.', and writes every other byte as '%' and two uppercase
// hex digits. Taking each byte as unsigned char keeps isalnum defined and kDigits in range for
// bytes above 127. A space becomes %20 and a NUL byte %00, so a hostile id reaches the server byte
// for byte.
std::string percentEncoded(const std::string& text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded += '%';
            // c >> 4 gives the high hex digit and c & 0x0f the low one: the apostrophe, 0x27,
            // becomes %27.
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 0x0f];
        }
    }
    return encoded;
}

// Ids start at 100000 and a comma goes before each id but the first: manyFriends(3) gives
// fuids=100000,100001,100002.
std::string manyFriends(int count)
{
    std::string body = "fuids=";
    for (int i = 0; i < count; ++i)
        body += (i ? "," : "") + std::to_string(100000 + i);
    return body;
}

// One request to be refused: a label for failure messages, whether it goes by POST with its body
// or by GET, the query and the body.
struct Attempt {
    const char* what;
    bool isPost;
    std::string query;  // "{T}" stands for the player's game token
    std::string body;
};

// Two mutual friends with statuses; each attempt must be refused and leave
// every table as it was.
class GameServerRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        token = harness.login(kPlayer);
        const std::string friendToken = harness.login(kFriend);
        // Each setup step must succeed, so every refusal is measured against a state that already
        // holds friend and status rows for both players.
        ASSERT_EQ(harness.post("ac=postfuids&token=" + token, "fuids=" + kFriend)["error_code"], 0);
        ASSERT_EQ(harness.post("ac=postfuids&token=" + friendToken, "fuids=" + kPlayer)["error_code"], 0);
        ASSERT_EQ(harness.post("ac=upstatus&token=" + token, kValidStatus)["error_code"], 0);
        ASSERT_EQ(harness.post("ac=upstatus&token=" + friendToken, kValidStatus)["error_code"], 0);
        before = harness.tables();
    }

    void expectRefusedWithoutChange(const Attempt& attempt)
    {
        std::string query = attempt.query;
        // Only the first {T} is replaced, so the repeated-token attempt sends the real token
        // followed by a literal {T}.
        const size_t mark = query.find("{T}");
        if (mark != std::string::npos)
            query.replace(mark, 3, token);
        const Json::Value reply = attempt.isPost ? harness.post(query, attempt.body) : harness.get(query);
        // Comparing the whole dump catches a write to any table, not only the one the verb names.
        EXPECT_TRUE(reply["error_code"].isInt()) << attempt.what << ": " << reply.toStyledString();
        EXPECT_GE(reply["error_code"].asInt(), 1) << attempt.what;
        EXPECT_FALSE(reply.isMember("token")) << attempt.what;
        EXPECT_EQ(harness.tables(), before) << attempt.what;
    }

    GameServerHarness harness;
    std::string token;
    std::string before;
};

TEST_F(GameServerRefusalTest, RefusedRequestsChangeNothing)
{
    // Attempts cover game and network tokens, verbs and their methods, status JSON that is
    // malformed, mistyped or out of range, friend lists and body size. manyFriends(12000) is 6 +
    // 12000 × 6 + 11999 = 84005 bytes, far past the size limit, while 2001 ids test the count
    // bound on its own.
    const Attempt attempts[] = {
        {"unknown game token", false, "ac=getfuidsstatus&token=0123456789abcdef0123456789abcdef", ""},
        {"malformed game token", true, "ac=upstatus&token=XYZ", kValidStatus},
        {"missing game token", true, "ac=postfuids", "fuids=333"},
        {"repeated game token", true, "ac=postfuids&token={T}&token={T}", "fuids=333"},
        {"network token of nobody", false, "ac=auth&uid=111&sina_token=forged", ""},
        {"network token of another player", false, "ac=auth&uid=222&sina_token=net-111", ""},
        {"missing network token", false, "ac=auth&uid=111", ""},
        {"unknown verb", false, "ac=deleteall&token={T}", ""},
        {"missing verb", false, "token={T}", ""},
        {"post verb by GET", false, "ac=upstatus&token={T}", ""},
        {"get verb by POST", true, "ac=getfuidsstatus&token={T}", ""},
        {"status not JSON", true, "ac=upstatus&token={T}", "status=pos:5"},
        {"status nested too deep", true, "ac=upstatus&token={T}", "status=" + std::string(5000, '[')},
        {"status not an object", true, "ac=upstatus&token={T}", "status=[3,2,1]"},
        {"status without its name", true, "ac=upstatus&token={T}", R"({"pos":3,"gold":2,"silver":1})"},
        {"pos 101", true, "ac=upstatus&token={T}", R"(status={"pos":101,"gold":2,"silver":1})"},
        {"pos -1", true, "ac=upstatus&token={T}", R"(status={"pos":-1,"gold":2,"silver":1})"},
        {"negative gold", true, "ac=upstatus&token={T}", R"(status={"pos":3,"gold":-1,"silver":1})"},
        {"silver 101", true, "ac=upstatus&token={T}", R"(status={"pos":3,"gold":2,"silver":101})"},
        {"pos as text", true, "ac=upstatus&token={T}", R"(status={"pos":"3","gold":2,"silver":1})"},
        {"pos with a fraction", true, "ac=upstatus&token={T}", R"(status={"pos":3.5,"gold":2,"silver":1})"},
        {"silver missing", true, "ac=upstatus&token={T}", R"(status={"pos":3,"gold":2})"},
        {"pos beyond int", true, "ac=upstatus&token={T}", R"(status={"pos":4294967299,"gold":2,"silver":1})"},
        {"two trailing zero bytes", true, "ac=upstatus&token={T}", kValidStatus + '\0'},
        {"friend ids without their name", true, "ac=postfuids&token={T}", "friends=333"},
        {"empty friend id", true, "ac=postfuids&token={T}", "fuids=333,,444"},
        {"2001 friends", true, "ac=postfuids&token={T}", manyFriends(2001)},
        {"body over the size limit", true, "ac=postfuids&token={T}", manyFriends(12000)},
    };
    for (const Attempt& attempt : attempts)
        expectRefusedWithoutChange(attempt);

    // A path other than /v1/do.php still gets HTTP 200 with the bare body {"error_code":1}.
    const auto otherPath = harness.rawGet("/v1/other.php?ac=getfuidsstatus&token=" + token);
    ASSERT_TRUE(otherPath);
    EXPECT_EQ(otherPath->status, 200);
    EXPECT_EQ(otherPath->body, R"({"error_code":1})");
}

TEST_F(GameServerRefusalTest, InjectionStringsInIdsAreRejected)
{
    // Ids the server must refuse: quote and SQL fragments, a path, leading or trailing spaces, an
    // empty id, 21 digits, an id with a NUL kept by its explicit length, signs and a hex literal.
    const std::string hostile[] = {
        "1' OR '1'='1", "111; DROP TABLE friends", "../../save", "111 ", " 111", "",
        "123456789012345678901", "\xef\xbc\x91\xef\xbc\x91", std::string("111\0", 4), "-111",
        "+111", "0x1F",
    };
    for (const std::string& uid : hostile) {
        // The network would vouch for it: only the server's own check stands in the way.
        harness.network().grant(uid, "net-hostile");
        // Each id is tried both as the auth uid, percent-encoded so every byte arrives, and after
        // a valid id in a friend list, so that the whole list must be refused.
        expectRefusedWithoutChange(
            {"auth uid", false, "ac=auth&uid=" + percentEncoded(uid) + "&sina_token=net-hostile", ""});
        expectRefusedWithoutChange({"friend id", true, "ac=postfuids&token={T}", "fuids=333," + uid});
    }
    // A comma-separated uid is refused even though the network vouches for that exact string.
    harness.network().grant("111,222", "net-list");
    expectRefusedWithoutChange({"auth uid list", false, "ac=auth&uid=111%2C222&sina_token=net-list", ""});
    // The length 14 keeps the NUL and ",444" in the body; a plain C string would stop at the NUL.
    expectRefusedWithoutChange({"nul inside", true, "ac=postfuids&token={T}", std::string("fuids=333\0,444", 14)});
}

TEST_F(GameServerRefusalTest, BodiesAreAcceptedWithOrWithoutTheirTrailingZeroByte)
{
    // The last argument says whether a zero byte follows the body. Duplicates collapse:
    // 444,333,444 leaves the rows 333 and 444 for player 111, and the friend's row back to 111 is
    // untouched.
    ASSERT_EQ(harness.post("ac=postfuids&token=" + token, "fuids=444,333,444", false)["error_code"], 0);
    const std::string afterPlain = harness.tables();
    EXPECT_NE(afterPlain.find("111|333|\n111|444|\n222|111|\n--"), std::string::npos) << afterPlain;

    // A new list replaces the old one, so only 555 remains for player 111.
    ASSERT_EQ(harness.post("ac=postfuids&token=" + token, "fuids=555", true)["error_code"], 0);
    EXPECT_NE(harness.tables().find("111|555|\n222|111|\n--"), std::string::npos);

    // silver is 0 or 1 from the flag, so each round writes a different row and the check proves
    // that round's post was stored; pos and gold of 100 show the upper bound is accepted.
    for (const bool trailingNul : {false, true}) {
        const auto body = R"(status={"pos":100,"gold":100,"silver":)" + std::to_string(trailingNul) + "}";
        ASSERT_EQ(harness.post("ac=upstatus&token=" + token, body, trailingNul)["error_code"], 0);
        EXPECT_NE(harness.tables().find("111|100|100|" + std::to_string(trailingNul) + "|"), std::string::npos);
    }
}

TEST_F(GameServerRefusalTest, DeduplicatedListOfTwoThousandIsAccepted)
{
    // substr(6) drops "fuids=", appending 100000 to 100004 a second time: 2005 ids, 2000 distinct,
    // accepted where 2001 distinct ids were refused; 101999 is the last of them.
    const std::string body = manyFriends(2000) + "," + manyFriends(5).substr(6);
    ASSERT_EQ(harness.post("ac=postfuids&token=" + token, body)["error_code"], 0);
    EXPECT_NE(harness.tables().find("111|101999|"), std::string::npos);
}

TEST_F(GameServerRefusalTest, TransientFailuresChangeNothing)
{
    // The next request fails inside the server: the raw connection is closed with no answer, and a
    // normal request after it still sees the fixture's single friend.
    harness.server().failNextRequests(1);
    const LoopbackConnection dropped(harness.server().port());
    ASSERT_TRUE(dropped.send("GET /v1/do.php?ac=getfuidsstatus&token=" + token +
                             "&t=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE(dropped.closedUnanswered(std::chrono::seconds(10))) << "the failed request was answered";
    EXPECT_EQ(harness.get("ac=getfuidsstatus&token=" + token)["friends"].size(), 1u);

    // A token check the network cannot answer is refused at once, not left hanging.
    harness.network().setUnavailable(true);
    // Error code 5 is expected for a login whose check cannot be made; the tables stay as they
    // were and the game token already issued still works.
    EXPECT_EQ(harness.get("ac=auth&uid=111&sina_token=net-111")["error_code"].asInt(), 5);
    EXPECT_EQ(harness.tables(), before);
    EXPECT_EQ(harness.get("ac=getfuidsstatus&token=" + token)["error_code"], 0);
}

}  // namespace
