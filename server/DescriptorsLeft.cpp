/*
 * Tests for room by really duplicating `open` up to `needed` times and closing every copy before
 * deciding, so the check itself keeps no descriptors. When it fails at the limit, the message
 * gives the limit that would have been enough.
 */
#include "DescriptorsLeft.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

void requireDescriptorsLeft(int open, size_t needed, const std::string& what)
{
    std::vector<int> copies;
    int error = 0;
    while (copies.size() < needed) {
        // Each copy takes the lowest free number, and CLOEXEC keeps it from leaking into a child
        // process if one is started before it is closed.
        const int copy = ::fcntl(open, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            error = errno;
            break;
        }
        copies.push_back(copy);
    }
    const size_t left = copies.size();
    for (const int copy : copies)
        ::close(copy);
    if (left == needed)
        return;
    // With a limit of 9, 3 needed and 1 had, the message asks for 9 + (3 - 1) = 11.
    rlimit limit{};
    if (error != EMFILE || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        throw std::runtime_error("cannot have a descriptor for " + what + ": " + std::strerror(error));
    // Every number below the limit is taken but those just had: each one
    // more lets one more be had.
    throw std::runtime_error(std::to_string(limit.rlim_cur) + " open descriptors leave too few for " + what +
                             ": give it at least " + std::to_string(limit.rlim_cur + (needed - left)));
}
