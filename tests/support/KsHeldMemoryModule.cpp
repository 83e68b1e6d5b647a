// Loaded by tests as a stand-in for a GL driver: it keeps memory in a global
// of its own for the rest of the process, and frees none of it when it is
// unloaded.
#include <cstdlib>

namespace {
void* g_held = nullptr;
}

extern "C" __attribute__((visibility("default"))) void ksHoldMemory()
{
    g_held = std::realloc(g_held, 128);
}
