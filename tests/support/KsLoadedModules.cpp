#include "KsLoadedModules.h"

#include <dlfcn.h>
#include <link.h>

std::set<std::string> ksLoadedModules()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

void ksKeepModulesLoaded(const std::set<std::string>& modules)
{
    // Loading again a module that is loaded takes one more reference to it
    // and, with RTLD_NODELETE, makes it stay after its last dlclose. The
    // reference is never given back.
    for (const std::string& name : modules)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
