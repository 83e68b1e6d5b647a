#pragma once

#include <chrono>
#include <csignal>
#include <string>

// The signals that stop the server, blocked in every thread and waited for
// on one. SIGTERM always stops it; SIGINT and SIGHUP do unless the program
// started with them ignored, as under `nohup` or as a non-interactive
// shell's `&` job: that choice of whoever started it stands. A hang-up
// carries no wish to hurry (a closed terminal sends two, a supervisor may
// send one after its SIGTERM): once a stop has begun, only SIGTERM or SIGINT
// ends the server at once.
class StopSignals {
public:
    // Before any thread starts, so that every thread inherits the mask.
    StopSignals();

    // The next stop signal, waiting up to `wait`; 0 when none came.
    int next(std::chrono::milliseconds wait) const;
    // Takes the stop signals already pending once one is taken: sent with
    // it, as a supervisor sends SIGTERM and SIGHUP, they ask for the same
    // stop (and the lowest numbered is taken first, SIGHUP before SIGTERM).
    void takeThoseSentWithIt() const;
    // Whether a stop signal that comes during a stop ends the server at once.
    static bool hurries(int signal) { return signal == SIGTERM || signal == SIGINT; }
    // "SIGTERM", "SIGINT" or "SIGHUP".
    static std::string nameOf(int signal);

private:
    sigset_t m_set;
};
