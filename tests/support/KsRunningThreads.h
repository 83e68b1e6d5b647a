#pragma once

#include <string>
#include <vector>

// Names of this process's threads, the main one aside, that are still
// running: a thread already exiting (one just joined stays listed by the
// system for a moment) is not counted.
std::vector<std::string> ksRunningThreads();
