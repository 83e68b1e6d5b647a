#include "KsLoadedModules.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

void ksKeepLoadedModules()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Loading again a module that is loaded takes one more reference to it
    // and, with RTLD_NODELETE, makes it stay after its last dlclose. The
    // reference is never given back.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
