#include "GameServerHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every spelling of a token's name that the server reads as that name is
// served as usual, and the access line keeps the value out.
TEST(GameServerAccessLogTest, TokensUnderEncodedNamesAreServedAndMasked)
{
    GameServerHarness harness;
    const std::string token = harness.login("101");
    ASSERT_EQ(token.size(), 32u);
    harness.network().grant("102", "net-secret-102");

    struct Case {
        const char* name;
        std::string query;  // before "&t=<mark>"
        std::string secret;
    };
    const std::string poll = "/v1/do.php?ac=getfuidsstatus&";
    const Case cases[] = {
        {"plain", poll + "token=" + token, token},
        {"first letter escaped", poll + "%74oken=" + token, token},
        {"last letter escaped", poll + "tok%65n=" + token, token},
        {"four-digit escape", poll + "%u0074oken=" + token, token},
        {"empty name before the name", poll + "=token=" + token, token},
        {"doubled question mark", "/v1/do.php??token=" + token + "&ac=getfuidsstatus", token},
        {"network token, underscore escaped", "/v1/do.php?ac=auth&uid=102&sina%5Ftoken=net-secret-102",
         "net-secret-102"},
        {"network token, lower-case escape", "/v1/do.php?ac=auth&uid=102&sina%5ftoken=net-secret-102",
         "net-secret-102"},
    };
    int mark = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tail = "&t=" + std::to_string(++mark);
        const Json::Value reply = harness.getTarget(c.query + tail);
        EXPECT_EQ(reply["error_code"], 0) << reply.toStyledString();
        const std::string line = harness.awaitAccessLine(tail + " ");
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find(c.secret), std::string::npos) << line;
        EXPECT_NE(line.find("=*"), std::string::npos) << line;
    }
}

}  // namespace
