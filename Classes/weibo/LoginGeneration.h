#pragma once

#include <atomic>
#include <cstdint>

// Numbers the logins and logouts of the player's microblog login: each
// login and each logout takes a new number (a login start, which only opens
// a page, does not). Whatever began under one number (a code exchange, a
// profile answer of a share login, a login page posted for a later frame)
// counts only while that number is still the current one. Numbers increase
// across the process, so one store's never pass for another's. Any thread.
class LoginGeneration {
public:
    LoginGeneration();
    LoginGeneration(const LoginGeneration&) = delete;
    LoginGeneration& operator=(const LoginGeneration&) = delete;

    uint64_t current() const { return m_current; }
    bool stands(uint64_t taken) const { return taken == m_current; }
    // Whether a logout came after the number was taken.
    bool loggedOutSince(uint64_t taken) const { return m_lastLogout > taken; }

    void loggedIn();
    void loggedOut();

private:
    std::atomic<uint64_t> m_current;
    // The number the last logout took; 0: none yet.
    std::atomic<uint64_t> m_lastLogout{0};
};
