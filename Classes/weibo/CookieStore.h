#pragma once

#include <mutex>
#include <string>
#include <vector>

typedef void CURLSH;

// The cookies every web page and request of the microblog clients share
// (one store per process, like a device's cookie storage). Thread-safe.
class CookieStore {
public:
    static CookieStore* shared();

    CookieStore();
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Drops every cookie.
    void deleteAll();
    // Adds one cookie from a "Set-Cookie:" header line or a Netscape line.
    void add(const std::string& line);
    // The cookies in Netscape format, one per entry.
    std::vector<std::string> list() const;

    // For transfers: the share handle they attach to.
    CURLSH* handle() const { return m_share; }

private:
    static void lock(void* handle, int data, int access, void* self);
    static void unlock(void* handle, int data, void* self);

    CURLSH* m_share = nullptr;
    mutable std::mutex m_locks[8];
};
