#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

// A program started for a test with its standard output on a pipe (or a
// terminal) and no other descriptor beside its standard streams. It ends
// with the test program, however that ends (make it on the test's own
// thread: it ends when the thread that made it does).
class KsChildProcess {
public:
    struct Options {
        // Limits on open descriptors, set in the child before the program starts.
        std::optional<rlimit> openFiles;
        // Standard error goes to the same pipe as standard output.
        bool errorsToOutput = false;
        // What standard output is: a pipe, a terminal of its own (raw: lines
        // pass as they are) or a socket, as a system journal takes a
        // service's output. Its output is read the same way.
        enum class Output { Pipe, Terminal, Socket };
        Output output = Output::Pipe;
        // Signals the program starts with ignored, as `nohup` or a shell's
        // background job would start it; the stop signals not named here
        // start at their defaults, whatever this process inherited.
        std::vector<int> ignoredSignals;
        // Descriptors it inherits beside its standard streams (3, 4, ...,
        // each open on /dev/null), as a careless parent leaves them; made
        // before the limit on open descriptors is set.
        int inheritedDescriptors = 0;
        // A user and group to run as (see canRunAsAnotherUser()).
        struct User {
            uid_t uid;
            gid_t gid;
        };
        std::optional<User> user;
        // Limit on the tasks (processes and threads) of the user it runs
        // as; binds only a user without the right to exceed it, not root.
        std::optional<rlim_t> tasks;
    };

    // Starts the program with the arguments; pid() is -1 when no process
    // could be made, and a program that cannot run exits with status 127.
    KsChildProcess(const std::string& program, const std::vector<std::string>& args, const Options& options);
    KsChildProcess(const std::string& program, const std::vector<std::string>& args)
        : KsChildProcess(program, args, Options())
    {
    }
    // Ends a child still running (SIGKILL) and closes the pipe.
    ~KsChildProcess();
    KsChildProcess(const KsChildProcess&) = delete;
    KsChildProcess& operator=(const KsChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // The next line of output without its newline; "" at the end.
    std::string readLine();
    // As readLine(), waiting up to `bound` in all: no value when no whole
    // line came by then.
    std::optional<std::string> readLine(std::chrono::milliseconds bound);
    // Everything left on the output until the child closes it.
    std::string readRest();
    // The port of the first "listening on HOST:PORT" line, the lines before
    // it going to `earlier` when given; -1 when none comes within `bound`.
    int readListeningPort(std::vector<std::string>* earlier = nullptr,
                          std::chrono::milliseconds bound = std::chrono::seconds(30));
    // Sends SIGTERM and waits; the exit code, or -1 when it did not exit normally.
    int terminate();
    // Waits for the exit; as terminate().
    int wait();
    // Waits up to `bound` for the exit: as wait(), or no value while it still runs.
    std::optional<int> waitFor(std::chrono::milliseconds bound);

    // Whether this process may start a child as `user` (with the rights to
    // change user and group); "" when it may, else why not.
    static std::string whyNotRunAs(const Options::User& user);

private:
    pid_t m_pid = -1;
    int m_output = -1;
    bool m_reaped = false;
};
