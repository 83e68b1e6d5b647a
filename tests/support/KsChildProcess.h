#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program started for a test with its standard output on a pipe.
class KsChildProcess {
public:
    // Starts the program with the arguments; pid() is -1 when it could not start.
    KsChildProcess(const std::string& program, const std::vector<std::string>& args);
    // Ends a child still running (SIGKILL) and closes the pipe.
    ~KsChildProcess();
    KsChildProcess(const KsChildProcess&) = delete;
    KsChildProcess& operator=(const KsChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // The next line of output without its newline; "" at the end.
    std::string readLine();
    // Everything left on the output until the child closes it.
    std::string readRest();
    // The port of a "listening on HOST:PORT" first line; -1 otherwise.
    int readListeningPort();
    // Sends SIGTERM and waits; the exit code, or -1 when it did not exit normally.
    int terminate();
    // Waits for the exit; as terminate().
    int wait();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    bool m_reaped = false;
};
