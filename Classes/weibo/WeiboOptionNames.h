#pragma once

#include <string>

// Names of the client library's option ids, for log lines only.
class WeiboOptionNames {
public:
    static constexpr const char* kPrefix = "MB_OPTION_";
    // The table's name (without prefix), or the id in decimal for any other id.
    static std::string name(int option);
};
