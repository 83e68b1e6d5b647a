/*
 * Turns the fake network's command-line arguments into a FakeNetworkOptions value. parse registers
 * one handler per flag with CommandLineOptions, and each handler writes into a fresh options value
 * that starts with the struct's defaults. The list flags go through parsePairs, and each handler
 * returns an error message, or an empty string when its value is accepted. A failed parse returns
 * no value and leaves the reason in `error`.
 */
#include "FakeNetworkOptions.h"

#include "CommandLineOptions.h"

#include <sstream>

namespace {

// "A<sep>B,C<sep>D" into pairs; false when an item lacks the separator.
bool parsePairs(const std::string& text, char separator,
                std::vector<std::pair<std::string, std::string>>& pairs)
{
    // Clearing makes the given list replace the defaults, or any pairs from an earlier call,
    // instead of adding to them.
    pairs.clear();
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t at = item.find(separator);
        // Rejects an item with no separator or an empty side. For example "1001:" fails because at
        // + 1 equals the size, and ":x" fails because at is 0. An empty item from "a:b,,c:d" also
        // fails.
        if (at == std::string::npos || at == 0 || at + 1 == item.size())
            return false;
        // Splits at the first separator, so "A:B:C" becomes ("A", "B:C").
        pairs.emplace_back(item.substr(0, at), item.substr(at + 1));
    }
    // Empty text yields no items, so it is refused as well.
    return !pairs.empty();
}

}  // namespace

std::optional<FakeNetworkOptions> FakeNetworkOptions::parse(const std::vector<std::string>& args,
                                                            std::string& error)
{
    FakeNetworkOptions options;
    CommandLineOptions loop;
    loop.addListenAddress("--listen", options.host, options.port);
    loop.add("--users", [&options](const std::string& value) -> std::string {
        return parsePairs(value, ':', options.users) ? "" : "--users wants UID:NAME,...";
    });
    loop.add("--friends", [&options](const std::string& value) -> std::string {
        // This is set before the value is checked, but a bad value fails the whole parse anyway.
        options.friendsGiven = true;
        return parsePairs(value, '-', options.friends) ? "" : "--friends wants UID-UID,...";
    });
    // Values outside 0 to 60000 are refused.
    loop.addNumber("--delay-ms", 0, 60000, options.delayMs);
    loop.add("--content", [&options](const std::string& value) -> std::string {
        options.contentFolder = value;
        return value.empty() ? "--content wants a folder" : "";
    });
    loop.add("--expired-tokens", [&options](const std::string& value) -> std::string {
        return parsePairs(value, ':', options.expiredTokens) ? "" : "--expired-tokens wants UID:TOKEN,...";
    });
    loop.add("--saved-tokens", [&options](const std::string& value) -> std::string {
        return parsePairs(value, ':', options.savedTokens) ? "" : "--saved-tokens wants UID:TOKEN,...";
    });
    // Zero, the default, means main.cpp sets no fault for this flag.
    loop.addNumber("--hold-refused-profiles", 0, 1000, options.heldRefusedProfiles);
    loop.addNumber("--hold-code-exchanges", 0, 1000, options.heldCodeExchanges);
    if (!loop.parse(args, options.help, error))
        return std::nullopt;
    return options;
}
