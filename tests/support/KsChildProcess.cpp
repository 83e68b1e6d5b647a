/*
 * Starts a test's child program with its standard output on a pipe, a raw pseudo-terminal or a
 * socket pair, then reads that output and reaps the child. The constructor forks; the child alone
 * resets signals, moves its end onto standard output, closes every other descriptor, applies the
 * limits and user, and ties its life to this process before execve. The read methods share
 * m_output and take lines a byte at a time, so a later readRest() sees what follows. wait(),
 * terminate(), waitFor() and the destructor share m_reaped, so the child is reaped at most once.
 */
#include "KsChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

KsChildProcess::KsChildProcess(const std::string& program, const std::vector<std::string>& args,
                               const Options& options)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of all, which stay alive until execve in the child.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The end this process reads, the one the child writes to.
    int pipeEnds[2];
    if (options.output == Options::Output::Terminal) {
        // Terminal: this end is the master; the child's end is the slave, opened by name.
        pipeEnds[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (pipeEnds[0] < 0)
            return;
        pipeEnds[1] = grantpt(pipeEnds[0]) == 0 && unlockpt(pipeEnds[0]) == 0
                          ? open(ptsname(pipeEnds[0]), O_RDWR | O_NOCTTY | O_CLOEXEC)
                          : -1;
        termios raw{};
        const bool opened = pipeEnds[1] >= 0 && tcgetattr(pipeEnds[1], &raw) == 0;
        // Raw mode so the terminal neither echoes nor changes line endings; on any failure both
        // ends are closed and m_pid stays -1.
        if (opened)
            cfmakeraw(&raw);
        if (!opened || tcsetattr(pipeEnds[1], TCSANOW, &raw) != 0) {
            close(pipeEnds[0]);
            if (pipeEnds[1] >= 0)
                close(pipeEnds[1]);
            return;
        }
    } else if (options.output == Options::Output::Socket) {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
            return;
    } else if (pipe(pipeEnds) != 0) {
        return;
    }
    // Forked rather than spawned: the limits are set between the two steps.
    // Only async-signal-safe calls run in the child.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        // The child starts with nothing blocked, whatever mask the forking thread had.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
            signal(stop, SIG_DFL);
        // Set after the defaults, so a stop signal named here stays ignored.
        for (const int ignored : options.ignoredSignals)
            signal(ignored, SIG_IGN);
        dup2(pipeEnds[1], STDOUT_FILENO);
        if (options.errorsToOutput)
            dup2(pipeEnds[1], STDERR_FILENO);
        // Only the standard streams go with it, whatever this process has
        // open, and those it is asked to inherit.
        close_range(3, ~0U, 0);
        // open takes the lowest free descriptor, so these land on 3, 4, ... in order; made before
        // the descriptor limit, which could refuse them.
        for (int i = 0; i < options.inheritedDescriptors; ++i) {
            if (open("/dev/null", O_RDONLY) < 0)
                _exit(127);
        }
        if (options.openFiles && setrlimit(RLIMIT_NOFILE, &*options.openFiles) != 0)
            _exit(127);
        if (options.tasks) {
            // Soft and hard limits get the same count.
            const rlimit tasks{*options.tasks, *options.tasks};
            if (setrlimit(RLIMIT_NPROC, &tasks) != 0)
                _exit(127);
        }
        // Groups and gid change first, while the right to change them is still held.
        if (options.user && (setgroups(0, nullptr) != 0 || setgid(options.user->gid) != 0 ||
                             setuid(options.user->uid) != 0))
            _exit(127);
        // Killed with the test program, even one that hangs and is killed
        // (set after any change of user, which clears it).
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    // Done as well when fork failed, which leaves m_pid -1.
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
}

KsChildProcess::~KsChildProcess()
{
    // Killed and reaped so no zombie outlasts the object.
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        wait();
    }
    if (m_output >= 0)
        close(m_output);
}

std::string KsChildProcess::readLine()
{
    std::string line;
    char c;
    // One byte per read so nothing past the newline leaves the descriptor; at end of output the
    // partial line is returned.
    while (m_output >= 0 && read(m_output, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

std::optional<std::string> KsChildProcess::readLine(std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    std::string line;
    for (;;) {
        // Recomputed before each byte, so bound covers the whole line.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd output{m_output, POLLIN, 0};
        char c;
        // A timeout or poll error gives no value, discarding any partial line.
        if (m_output < 0 || left.count() <= 0 || poll(&output, 1, static_cast<int>(left.count())) != 1)
            return std::nullopt;
        // End of output (read giving 0) returns the line so far, possibly empty.
        if (read(m_output, &c, 1) != 1 || c == '\n')
            return line;
        line.push_back(c);
    }
}

std::string KsChildProcess::readRest()
{
    std::string rest;
    char chunk[4096];
    ssize_t got = 0;
    while (m_output >= 0 && (got = read(m_output, chunk, sizeof chunk)) > 0)
        rest.append(chunk, static_cast<size_t>(got));
    return rest;
}

int KsChildProcess::readListeningPort(std::vector<std::string>* earlier, std::chrono::milliseconds bound)
{
    const std::string prefix = "listening on ";
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const std::optional<std::string> read = readLine(std::max(left, std::chrono::milliseconds(0)));
        // An empty line, which is also what end of output gives, ends the search.
        if (!read || read->empty())
            return -1;
        const std::string& line = *read;
        // The last colon counts, so "listening on [::1]:9000" gives 9000.
        const size_t colon = line.rfind(':');
        if (line.compare(0, prefix.size(), prefix) == 0 && colon != std::string::npos)
            return std::stoi(line.substr(colon + 1));
        if (earlier)
            earlier->push_back(line);
    }
}

int KsChildProcess::terminate()
{
    if (m_pid > 0 && !m_reaped)
        kill(m_pid, SIGTERM);
    return wait();
}

int KsChildProcess::wait()
{
    // A second call gives -1: m_reaped is set even when waitpid fails.
    if (m_pid <= 0 || m_reaped)
        return -1;
    int status = 0;
    const bool ended = waitpid(m_pid, &status, 0) == m_pid;
    m_reaped = true;
    // A child ended by a signal gives -1.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<int> KsChildProcess::waitFor(std::chrono::milliseconds bound)
{
    // Already reaped gives -1 as a value, not an empty result.
    if (m_pid <= 0 || m_reaped)
        return -1;
    // The process descriptor turns readable when the child exits; if it cannot be opened, no value
    // is returned.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    pollfd ended{process, POLLIN, 0};
    const bool exited = process >= 0 && poll(&ended, 1, static_cast<int>(bound.count())) == 1;
    if (process >= 0)
        close(process);
    if (!exited)
        return std::nullopt;
    return wait();
}

std::string KsChildProcess::whyNotRunAs(const Options::User& user)
{
    if (user.uid == geteuid() && user.gid == getegid())
        return {};
    // The rights to change user and group (7 and 6) in the effective set.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0) {
            const unsigned long long rights = std::stoull(line.substr(7), nullptr, 16);
            // Example: CapEff 00000000000000c0 gives 0xc0 >> 6 & 3 = 3, both rights held.
            return (rights >> 6 & 3) == 3 ? "" : "this process may not change user (no CAP_SETUID and CAP_SETGID)";
        }
    }
    return "this process's rights cannot be read";
}
