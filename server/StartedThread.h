#pragma once

#include <string>
#include <system_error>
#include <thread>
#include <utility>

// A thread started for `what`; when the system has none to give (a limit on
// tasks, no memory for its stack), std::system_error says "cannot start
// WHAT: REASON".
template <typename Function>
std::thread startThread(const std::string& what, Function&& function)
{
    try {
        return std::thread(std::forward<Function>(function));
    } catch (const std::system_error& failure) {
        throw std::system_error(failure.code(), "cannot start " + what);
    }
}
