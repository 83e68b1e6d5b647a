/*
 * Holds the resource folder and the writable folder as process-wide strings, set from command-line
 * options or the setters, or otherwise filled with defaults on first read. Paths are stored with a
 * trailing slash through withSlash, and the writable folder is created the first time it is read
 * after each setting.
 */
#include "support/KSAppFolders.h"

#include "platform/KSLog.h"
#include "support/KSFileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <cstring>

namespace kestrel {

namespace {
std::string g_resourceFolder;
std::string g_writableFolder;
// Every change of the writable folder resets this, so the next read tries to create the new
// folder.
bool g_writableChecked = false;

// Matches "--name DIR" or "--name=DIR"; consumed is the number of arguments used.
bool matchOption(const char* name, int index, int argc, char** argv, std::string& value,
                 int& consumed, bool& missing)
{
    const char* arg = argv[index];
    const size_t length = std::strlen(name);
    // A prefix match comes first, then the next character decides: '=' takes the rest of the
    // argument, end of string takes the next argument, and anything else, as in --resourcesX, is
    // not this option.
    if (std::strncmp(arg, name, length) != 0)
        return false;
    if (arg[length] == '=') {
        value = arg + length + 1;
        consumed = 1;
    } else if (arg[length] == '\0') {
        // The option is the last argument, so the folder is missing; value stays empty and
        // consumed is not used.
        if (index + 1 >= argc) {
            missing = true;
            return true;
        }
        value = argv[index + 1];
        consumed = 2;
    } else {
        return false;
    }
    // An empty folder, as in --resources=, also counts as missing.
    missing = value.empty();
    return true;
}
} // namespace

bool KSAppFolders::parseCommandLine(int& argc, char** argv, std::string* error)
{
    // Options are removed by compacting argv in place, and argv[0] always stays. For prog
    // --resources res -v, the result is argc 2 with argv prog, -v, null.
    int kept = 1;
    for (int i = 1; i < argc;) {
        std::string value;
        int consumed = 0;
        bool missing = false;
        const char* option = nullptr;
        if (matchOption("--resources", i, argc, argv, value, consumed, missing))
            option = "--resources";
        else if (matchOption("--data-dir", i, argc, argv, value, consumed, missing))
            option = "--data-dir";
        if (!option) {
            argv[kept++] = argv[i++];
            continue;
        }
        if (missing) {
            if (error)
                *error = std::string(option) + " needs a folder";
            return false;
        }
        // Each repeated option is applied in turn, so the last one wins.
        if (std::strcmp(option, "--resources") == 0)
            setResourceFolder(value);
        else
            setWritableFolder(value);
        i += consumed;
    }
    argc = kept;
    // kept never exceeds the original argc, so this write stays within argv, whose entry at argc
    // is null for a standard main.
    argv[argc] = nullptr;
    return true;
}

void KSAppFolders::setResourceFolder(const std::string& folder)
{
    g_resourceFolder = withSlash(folder);
}

void KSAppFolders::setWritableFolder(const std::string& folder)
{
    // Absolute: relative paths of the file utilities mean the resource folder.
    std::error_code failed;
    const std::filesystem::path absolute = folder.empty() ? std::filesystem::path()
                                                          : std::filesystem::absolute(folder, failed);
    // An empty folder leaves the stored value empty, so writableFolder falls back to the default
    // again. If making the path absolute fails, the folder is kept as given.
    g_writableFolder = withSlash(failed ? folder : absolute.string());
    g_writableChecked = false;
}

std::string KSAppFolders::resourceFolder()
{
    // The default is computed once, then kept until set or reset.
    if (g_resourceFolder.empty())
        g_resourceFolder = KSFileSystem::shared()->executableFolder() + "Resources/";
    return g_resourceFolder;
}

std::string KSAppFolders::writableFolder()
{
    if (g_writableFolder.empty())
        g_writableFolder = defaultWritableFolder();
    if (!g_writableChecked) {
        g_writableChecked = true;
        // A failure to create the folder is only logged: the path is returned anyway, and creation
        // is not tried again until the folder is set again.
        if (!KSFileSystem::shared()->createDirectories(g_writableFolder))
            KSLog("cannot create the writable folder %s", g_writableFolder.c_str());
    }
    return g_writableFolder;
}

void KSAppFolders::reset()
{
    g_resourceFolder.clear();
    g_writableFolder.clear();
    g_writableChecked = false;
}

std::string KSAppFolders::withSlash(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

std::string KSAppFolders::defaultWritableFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values do not count, by the XDG base-directory rules.
    if (dataHome && dataHome[0] == '/')
        return withSlash(dataHome) + "vantorel/";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return withSlash(home) + ".local/share/vantorel/";
    // Without a usable XDG_DATA_HOME or HOME, the folder is relative to the current directory.
    return "./vantorel-data/";
}

} // namespace kestrel
