#include "KsRunningThreads.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The task flag the system sets as a thread begins to exit.
constexpr unsigned long kExitingFlag = 0x4;

bool isExiting(const std::filesystem::path& task)
{
    std::ifstream in(task / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name, in parentheses, may hold spaces: fields are counted after it.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return true; // gone while being read
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state, parent, group, session, terminal, terminalGroup;
    unsigned long flags = 0;
    fields >> state >> parent >> group >> session >> terminal >> terminalGroup >> flags;
    return !fields || (flags & kExitingFlag) != 0;
}

} // namespace

std::vector<std::string> ksRunningThreads()
{
    std::vector<std::string> names;
    const std::string mainThread = std::to_string(getpid());
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == mainThread || isExiting(task.path()))
            continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.push_back(name);
    }
    return names;
}
