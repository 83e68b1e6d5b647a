// kvdump [--settings FILE] [--data-dir DIR | STOREFILE]
// Prints the key-value store as "key = value" lines, one per key, in stored
// order ("\" and line breaks escaped). When the store file is damaged the
// backup beside it is read instead.
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "support/KSSettings.h"
#include "support/KSStoreFile.h"
#include "support/KSUserDefault.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kestrel;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kvdump [--settings FILE] [--data-dir DIR | STOREFILE]\n");
    return 2;
}

// Backslash, newline and carriage return are replaced by two-character escapes; every other byte
// passes unchanged. Escaping the backslash itself keeps a literal backslash followed by "n" apart
// from an escaped line break.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    // Folder options are parsed first; a parse error prints its message and then usage.
    if (!KSAppFolders::parseCommandLine(argc, argv, &error)) {
        std::fprintf(stderr, "kvdump: %s\n", error.c_str());
        return usage();
    }
    std::string settingsFile;
    std::string storeFile;
    // --settings takes the next argument. Any other argument starting with '-', or a second store
    // file, ends in usage.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc)
            settingsFile = argv[++i];
        else if (argv[i][0] == '-' || !storeFile.empty())
            return usage();
        else
            storeFile = argv[i];
    }

    KSSettings settings;
    const char* variable = std::getenv(KSSettings::kPathVariable);
    // Settings come from --settings, else the environment variable when it is set and non-empty,
    // else the resource folder. Only when no store file is named is the writable folder's settings
    // file also loaded, after the resource one.
    if (!settingsFile.empty())
        settings.loadFiles({settingsFile});
    else if (variable && *variable)
        settings.load();
    else if (storeFile.empty())
        settings.loadFiles({std::string(KS_RESOURCE_DIR) + "/" + KSSettings::kFileName,
                            KSAppFolders::writableFolder() + KSSettings::kFileName});
    else
        settings.loadFiles({std::string(KS_RESOURCE_DIR) + "/" + KSSettings::kFileName});
    uint32_t key[4];
    // Without the 128-bit store key neither the store nor its backup can be read, so the run ends
    // here.
    if (!settings.getKey128(KSUserDefault::kStoreKeySetting, key)) {
        std::fprintf(stderr, "kvdump: the settings hold no valid store key\n");
        return 1;
    }

    if (storeFile.empty())
        storeFile = KSAppFolders::writableFolder() + KSUserDefault::kStoreFileName;
    // The backup is looked for in the store file's folder: "data/store" gives "data/" plus the
    // backup name. A path with no slash looks in the current directory.
    const size_t slash = storeFile.rfind('/');
    const std::string backup =
        (slash == std::string::npos ? std::string() : storeFile.substr(0, slash + 1)) + KSUserDefault::kBackupFileName;

    KSStoreFile::Entries entries;
    if (!KSStoreFile::readEntries(storeFile, key, entries)) {
        // When the store path itself names the backup there is nothing else to try.
        if (backup == storeFile || !KSStoreFile::readEntries(backup, key, entries)) {
            std::fprintf(stderr, "kvdump: no readable store at %s\n", storeFile.c_str());
            return 1;
        }
        // Reading the backup worked. The notice goes to stderr so stdout holds only the entries.
        std::fprintf(stderr, "kvdump: %s is missing or damaged; reading %s\n", storeFile.c_str(), backup.c_str());
    }
    for (const auto& entry : entries)
        std::printf("%s = %s\n", entry.first.c_str(), escaped(entry.second).c_str());
    return 0;
}
