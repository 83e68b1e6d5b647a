#include "FakeNetworkOptions.h"

#include "CommandLineValues.h"

#include <sstream>

namespace {

// "A<sep>B,C<sep>D" into pairs; false when an item lacks the separator.
bool parsePairs(const std::string& text, char separator,
                std::vector<std::pair<std::string, std::string>>& pairs)
{
    pairs.clear();
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t at = item.find(separator);
        if (at == std::string::npos || at == 0 || at + 1 == item.size())
            return false;
        pairs.emplace_back(item.substr(0, at), item.substr(at + 1));
    }
    return !pairs.empty();
}

}  // namespace

std::optional<FakeNetworkOptions> FakeNetworkOptions::parse(const std::vector<std::string>& args,
                                                            std::string& error)
{
    FakeNetworkOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (name == "--listen") {
            if (!CommandLineValues::listenAddress(value, options.host, options.port)) {
                error = "--listen wants ADDR:PORT, not " + value;
                return std::nullopt;
            }
        } else if (name == "--users") {
            if (!parsePairs(value, ':', options.users)) {
                error = "--users wants UID:NAME,...";
                return std::nullopt;
            }
        } else if (name == "--friends") {
            if (!parsePairs(value, '-', options.friends)) {
                error = "--friends wants UID-UID,...";
                return std::nullopt;
            }
            options.friendsGiven = true;
        } else if (name == "--delay-ms") {
            if (!CommandLineValues::number(value, 0, 60000, options.delayMs)) {
                error = "--delay-ms wants 0 to 60000";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    return options;
}
