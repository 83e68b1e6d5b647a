/*
 * Builds the program's two LineOutputs. stdout and stderr are compared before either is reopened.
 * When they share one place, stderr gets no output of its own and is never reopened. flush, drain
 * and leaveTheRest touch the separate error output only when it exists, so a shared one is handled
 * once.
 */
#include "StandardOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

bool samePlace(int first, int second)
{
    struct stat a{};
    struct stat b{};
    // Same device and inode means one file, pipe or terminal; a failed fstat counts as different.
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Puts a description of the descriptor's pipe or terminal of its own, that
// never blocks, in its place. Any other output (a file, a socket, /dev/null)
// is left as it is.
void reopenWithoutWaiting(int fd)
{
    struct stat status{};
    const int flags = ::fcntl(fd, F_GETFL);
    // Leaves the descriptor alone when its status is unreadable, it is already non-blocking, or it
    // is neither a pipe nor a terminal.
    if (::fstat(fd, &status) != 0 || flags < 0 || (flags & O_NONBLOCK) != 0 ||
        !(S_ISFIFO(status.st_mode) || ::isatty(fd)))
        return;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Opening the /proc path creates a new open file description, so O_NONBLOCK set here does not
    // change the one others share. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own < 0)
        return;
    ::dup2(own, fd);
    ::close(own);
}

}  // namespace

StandardOutputs::StandardOutputs()
{
    const bool shared = samePlace(STDOUT_FILENO, STDERR_FILENO);
    reopenWithoutWaiting(STDOUT_FILENO);
    m_out = std::make_unique<LineOutput>(STDOUT_FILENO);
    if (shared) {
        m_err = m_out.get();
        return;
    }
    reopenWithoutWaiting(STDERR_FILENO);
    m_ownErr = std::make_unique<LineOutput>(STDERR_FILENO);
    m_err = m_ownErr.get();
}

void StandardOutputs::flush()
{
    m_out->flush();
    if (m_ownErr)
        m_ownErr->flush();
}

bool StandardOutputs::drain(std::chrono::milliseconds bound)
{
    // One deadline covers both outputs. With a bound of 1000 ms and stdout taking 700, stderr gets
    // 300, and it gets 0 once the time is spent.
    const auto until = std::chrono::steady_clock::now() + bound;
    const bool outDrained = m_out->drain(bound);
    if (!m_ownErr)
        return outDrained;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return m_ownErr->drain(std::max(left, std::chrono::milliseconds(0))) && outDrained;
}

void StandardOutputs::leaveTheRest()
{
    m_out->leaveTheRest();
    if (m_ownErr)
        m_ownErr->leaveTheRest();
}
