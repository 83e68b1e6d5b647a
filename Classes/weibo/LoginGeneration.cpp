#include "weibo/LoginGeneration.h"

namespace {

uint64_t nextNumber()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

LoginGeneration::LoginGeneration() : m_current(nextNumber()) {}

void LoginGeneration::loggedIn()
{
    m_current = nextNumber();
}

void LoginGeneration::loggedOut()
{
    const uint64_t number = nextNumber();
    // Set before the current number: a reader that sees the new number also sees the logout.
    m_lastLogout = number;
    m_current = number;
}
