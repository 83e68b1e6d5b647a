#pragma once

#include <set>
#include <string>

// The paths of the shared objects mapped in the process now.
std::set<std::string> ksLoadedModules();

// Keeps the named modules that are still loaded to the process's end, even
// when whoever loaded them unloads them later. A GL driver unloaded as its
// window closes leaves the memory it still holds in its globals unreachable,
// and the leak check at exit would count that memory as the test's own leak;
// while the driver stays mapped, what it points to stays reachable. The leak
// check and its suppressions are unchanged.
void ksKeepModulesLoaded(const std::set<std::string>& modules);
