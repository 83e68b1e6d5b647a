#pragma once

#include "LineOutput.h"

#include <chrono>
#include <memory>

// The program's standard output and error as line outputs that never wait
// for their reader. A pipe or terminal is first reopened, where the system
// lets it, as a non-blocking description of this process's own (the shell's
// stays as it was); one that may not be reopened (another user's) is written
// only when it has room. When both lead to one place (2>&1, one terminal)
// they share one output, so lines keep the order they were written in.
class StandardOutputs {
public:
    StandardOutputs();
    StandardOutputs(const StandardOutputs&) = delete;
    StandardOutputs& operator=(const StandardOutputs&) = delete;

    LineOutput& out() { return *m_out; }
    LineOutput& err() { return *m_err; }

    void flush();
    // Waits up to `bound` for both to take what they hold; whether they have.
    bool drain(std::chrono::milliseconds bound);
    void leaveTheRest();

private:
    std::unique_ptr<LineOutput> m_out;
    std::unique_ptr<LineOutput> m_ownErr;  // when error leads elsewhere
    LineOutput* m_err;
};
