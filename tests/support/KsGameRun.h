#pragma once

#include <string>

// One run of the game program for a test, its output kept. The program gets
// the test programs' leak suppressions (allocations system libraries keep to
// the end) and a video driver that opens no window.
struct KsGameRun {
    // The exit code; -1 when the program did not exit normally.
    int status = -1;
    // Standard output and error together.
    std::string output;
};

// Runs `program arguments` (the arguments as a shell splits them) in folder.
KsGameRun ksRunGame(const std::string& program, const std::string& arguments, const std::string& folder = ".");
