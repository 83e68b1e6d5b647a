/*
 * Holds the fake network executable's settings, with defaults matching the usage text. parse fills
 * them from the arguments, and main.cpp reads them to seed FakeNetworkState and to set faults
 * before it starts serving. Each list of pairs replaces its default when the flag is given.
 * friendsGiven, not an empty friends list, decides whether main.cpp pairs every user with every
 * other.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The fake network executable's command line.
struct FakeNetworkOptions {
    // Goes to stderr after the error on a bad command line, and to stdout for --help.
    static constexpr const char* kUsage =
        "usage: vantorel-fakenet [--listen ADDR:PORT] [--users UID:NAME,...] [--friends UID-UID,...]\n"
        "                        [--delay-ms N] [--content DIR] [--expired-tokens UID:TOKEN,...]\n"
        "                        [--saved-tokens UID:TOKEN,...] [--hold-refused-profiles N]\n"
        "                        [--hold-code-exchanges N] [--help]\n"
        "  --listen    address to serve on (default 127.0.0.1:8090)\n"
        "  --users     accounts (default 1001:小明,1002:小红,1003:小刚)\n"
        "  --friends   mutual friendships (default: every listed account with every other)\n"
        "  --delay-ms  wait this long before every answer (default 0)\n"
        "  --content   serve the game's content files of DIR under /content/ (news, pages,\n"
        "              cross-promotion sheet; assetgen writes them to the resource folder's web/)\n"
        "  --expired-tokens  first-network tokens of earlier runs that have expired since (every\n"
        "              call with one is refused with 21327, as a saved login the network no longer takes)\n"
        "  --saved-tokens  first-network tokens of earlier runs that are still good (a saved login\n"
        "              the network takes)\n"
        "  --hold-refused-profiles  the next N profile answers (/2/users/show.json) for a token of\n"
        "              --saved-tokens refuse it as expired (21327); those asked before the process gets\n"
        "              SIGUSR1 wait for it, each logged with \"held\" as it starts waiting\n"
        "  --hold-code-exchanges  the next N code exchanges (/oauth2/access_token, a login page's\n"
        "              code traded for a token) answer as usual, but those asked before the process gets\n"
        "              SIGUSR1 wait for it, each logged with \"held\" as it starts waiting\n";

    std::string host = "127.0.0.1";
    int port = 8090;
    // Given as --users, the whole list is replaced, not extended. main.cpp refuses any uid that
    // addUser rejects.
    std::vector<std::pair<std::string, std::string>> users = {
        {"1001", "小明"}, {"1002", "小红"}, {"1003", "小刚"}};
    // Empty with friendsGiven false: everyone is friends with everyone.
    std::vector<std::pair<std::string, std::string>> friends;
    // A successful --friends always leaves friends non-empty, because parsePairs refuses empty
    // text.
    bool friendsGiven = false;
    // Range 0 to 60000, enforced by parse.
    int delayMs = 0;
    // Empty: no content served.
    std::string contentFolder;
    // (uid, token) of the first network.
    std::vector<std::pair<std::string, std::string>> expiredTokens;
    // These get FakeNetwork::kTokenLifeSeconds in main.cpp. They are also the only tokens the held
    // profile refusals apply to.
    std::vector<std::pair<std::string, std::string>> savedTokens;
    // Both held counts range over 0 to 1000.
    int heldRefusedProfiles = 0;
    int heldCodeExchanges = 0;
    bool help = false;

    // No value and `error` set on a mistake.
    static std::optional<FakeNetworkOptions> parse(const std::vector<std::string>& args, std::string& error);
};
