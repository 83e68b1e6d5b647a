/*
 * Holds named handlers in the order added; parse() walks the arguments, takes --help or -h as a
 * flag without a value, and hands the next argument to the matching handler, stopping at the first
 * error.
 */
#include "CommandLineOptions.h"

#include "CommandLineValues.h"

void CommandLineOptions::addNumber(const std::string& name, int low, int high, int& target)
{
    // `target` is captured by reference, so it must outlive parse(); it is written only when the
    // value passes.
    add(name, [name, low, high, &target](const std::string& value) -> std::string {
        if (CommandLineValues::number(value, low, high, target))
            return "";
        return name + " wants " + std::to_string(low) + " to " + std::to_string(high);
    });
}

void CommandLineOptions::addListenAddress(const std::string& name, std::string& host, int& port)
{
    add(name, [name, &host, &port](const std::string& value) -> std::string {
        if (CommandLineValues::listenAddress(value, host, port))
            return "";
        return name + " wants ADDR:PORT, not " + value;
    });
}

bool CommandLineOptions::parse(const std::vector<std::string>& args, bool& help, std::string& error) const
{
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            help = true;
            continue;
        }
        const Handler* handler = nullptr;
        // No break: with a name added twice, the handler added last wins.
        for (const auto& option : m_options)
            if (option.first == name)
                handler = &option.second;
        if (!handler) {
            error = "unknown option " + name;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        // ++i consumes the value, so "--port 80" uses two arguments.
        error = (*handler)(args[++i]);
        if (!error.empty())
            return false;
    }
    return true;
}
