#pragma once

// Keeps every shared object now loaded in the process to its end, even when
// whoever loaded it unloads it later. A GL driver unloaded as its window
// closes leaves the memory it still holds in its globals unreachable, and the
// leak check at exit would count that memory as the test's own leak; while
// the driver stays mapped, what it points to stays reachable. The leak check
// and its suppressions are unchanged.
void ksKeepLoadedModules();
