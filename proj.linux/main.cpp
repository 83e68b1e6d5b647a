#include "kestrel.h"

#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0)
            return 0;
    kestrel::KSLog("Vantorel: nothing to run yet");
    return 0;
}
