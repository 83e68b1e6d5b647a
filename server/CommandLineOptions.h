#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The option loop of the server executables: "--name VALUE" pairs in any
// order, and --help or -h. Each option checks its own value.
class CommandLineOptions {
public:
    // Takes the value; returns what is wrong with it, or "" when it was taken.
    using Handler = std::function<std::string(const std::string& value)>;

    void add(const std::string& name, Handler handler) { m_options.emplace_back(name, std::move(handler)); }
    // A whole number within [low, high] into `target`.
    void addNumber(const std::string& name, int low, int high, int& target);
    // "HOST:PORT" into `host` and `port`.
    void addListenAddress(const std::string& name, std::string& host, int& port);

    // False with `error` set on a missing value, an unknown option or a
    // refused value; `help` tells whether --help or -h was given.
    bool parse(const std::vector<std::string>& args, bool& help, std::string& error) const;

private:
    std::vector<std::pair<std::string, Handler>> m_options;
};
