/*
 * Chooses the stop signals and blocks them in the constructing thread. next waits for one
 * synchronously through sigtimedwait, and takeThoseSentWithIt polls with zero wait until none are
 * pending. nameOf names them for messages.
 */
#include "StopSignals.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace {

bool startedIgnored(int signal)
{
    struct sigaction current{};
    // A null new action only reads the disposition.
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

StopSignals::StopSignals()
{
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGTERM);
    // A blocked signal is queued whatever its disposition: one ignored at the
    // start must stay out of the set to stay ignored.
    for (const int signal : {SIGINT, SIGHUP}) {
        if (!startedIgnored(signal))
            sigaddset(&m_set, signal);
    }
    // Blocked signals stay pending until sigtimedwait takes them, instead of running their default
    // action.
    pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
}

int StopSignals::next(std::chrono::milliseconds wait) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    // For example, 2500 ms becomes 2 s and 500000000 ns.
    const timespec bound{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::nanoseconds(wait - seconds).count())};
    for (;;) {
        const int signal = ::sigtimedwait(&m_set, nullptr, &bound);
        if (signal > 0)
            return signal;
        // A timeout returns 0; an interruption retries with the full bound again.
        if (errno != EINTR)
            return 0;
    }
}

void StopSignals::takeThoseSentWithIt() const
{
    // A zero wait returns at once when nothing is pending.
    while (next(std::chrono::milliseconds(0)) != 0) {
    }
}

std::string StopSignals::nameOf(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signal);
    }
}
