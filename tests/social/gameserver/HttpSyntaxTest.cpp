#include "HttpSyntax.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A Host value is a host name, IPv4 address or bracketed IP literal, with
// an optional port, or empty; anything else another reader could split
// into a different host.
TEST(HttpSyntaxTest, HostValuesAreHostsWithAnOptionalPort)
{
    struct Case {
        std::string value;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"127.0.0.1", true},
        {"127.0.0.1:8080", true},
        {"game.example-1.com:", true},
        {"[::1]:443", true},
        {"[v1.fe80::a+en1]", true},
        {"a%2Db", true},
        {"a b", false},
        {"a/b", false},
        {"user@host", false},
        {"host:80:90", false},
        {"host:8o", false},
        {"[::1", false},
        {"[]", false},
        {"[::1]x", false},
        {"a%2", false},
        {"a%zz", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpSyntax::isHostValue(c.value), c.valid) << c.value;
}

}  // namespace
