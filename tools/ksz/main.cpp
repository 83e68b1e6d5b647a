// ksz pack|unpack [--cipher] [--settings FILE] IN OUT
// Packs a file into a ".ksz" container (enciphered with the settings' texture
// key with --cipher) or unpacks either kind of container.
#include "support/KSFileSystem.h"
#include "support/KSSettings.h"
#include "support/ZipUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Exit status 2 marks a usage error, apart from the 1 that main returns for read, key, pack or
// write failures.
int usage()
{
    std::fprintf(stderr, "usage: ksz pack|unpack [--cipher] [--settings FILE] IN OUT\n");
    return 2;
}

// The settings named on the command line, else those of $VANTOREL_SETTINGS,
// else the build's resource folder.
bool loadSettings(KSSettings& settings, const std::string& file)
{
    if (!file.empty())
        return settings.loadFiles({file});
    const char* variable = std::getenv(KSSettings::kPathVariable);
    // An empty variable counts as unset, so the resource folder's settings file is used instead.
    if (variable && *variable)
        return settings.load();
    return settings.loadFiles({std::string(KS_RESOURCE_DIR) + "/" + KSSettings::kFileName});
}

} // namespace

int main(int argc, char** argv)
{
    bool cipher = false;
    std::string settingsFile;
    std::vector<std::string> files;
    // Options may stand anywhere. Every other argument, the command word included, goes to files,
    // so files[0] is the command and the next two are IN and OUT.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cipher") == 0)
            cipher = true;
        else if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc)
            settingsFile = argv[++i];
        else
            files.push_back(argv[i]);
    }
    // Exactly three non-option arguments are accepted. Any other number, or a command other than
    // pack or unpack, prints usage.
    if (files.size() != 3 || (files[0] != "pack" && files[0] != "unpack"))
        return usage();
    const std::string command = files[0];
    files.erase(files.begin());

    KSSettings settings;
    // The key is installed only when the settings loaded. Without it only packing with --cipher
    // and unpacking an enciphered container stop; plain packing and unpacking go on.
    const bool haveKey = loadSettings(settings, settingsFile) && ZipUtils::ksSetPvrEncryptionKeyFromSettings(settings);
    if (!haveKey && cipher) {
        std::fprintf(stderr, "ksz: the settings hold no valid texture key\n");
        return 1;
    }

    std::vector<unsigned char> input;
    if (!KSFileSystem::shared()->readFile(files[0], input)) {
        std::fprintf(stderr, "ksz: cannot read %s\n", files[0].c_str());
        return 1;
    }
    std::vector<unsigned char> output;
    if (command == "pack") {
        if (!ZipUtils::ksDeflateKSZ(input.data(), input.size(), cipher, output)) {
            std::fprintf(stderr, "ksz: cannot pack %s (empty or too large)\n", files[0].c_str());
            return 1;
        }
    } else {
        // The "KSZp" check runs before inflating, so a missing key is reported as such and not as
        // a damaged container.
        if (input.size() >= 4 && std::memcmp(input.data(), "KSZp", 4) == 0 && !haveKey) {
            std::fprintf(stderr, "ksz: the settings hold no valid texture key\n");
            return 1;
        }
        unsigned char* data = nullptr;
        // The callee allocates the inflated buffer; it is copied into output and released with
        // free. A length of zero or below means failure.
        int length = ZipUtils::ksInflateKSZData(input.data(), input.size(), &data);
        if (length <= 0) {
            std::fprintf(stderr, "ksz: %s is not a valid .ksz container\n", files[0].c_str());
            return 1;
        }
        output.assign(data, data + length);
        std::free(data);
    }
    // OUT is replaced as a whole with the packed or unpacked bytes.
    if (!KSFileSystem::shared()->replaceFile(files[1], output.data(), output.size())) {
        std::fprintf(stderr, "ksz: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}
