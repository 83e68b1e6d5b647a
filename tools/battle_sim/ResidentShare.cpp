/*
 * Sums a process's resident kilobytes from smaps text and splits off the rasteriser's share. parse
 * reads the lines in order. Each line that readHeader accepts becomes the current mapping. Each
 * later "Rss:" line adds to the total and, by that mapping's path and execute bit, to the
 * driver-library or the compiled-code figure. Other lines, and Rss lines before any header, are
 * skipped. ofThisProcess feeds it /proc/self/smaps.
 */
#include "ResidentShare.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct Mapping {
    bool executable = false;
    std::string path;
};

// Only lowercase hex digits pass, and the empty string is not hex.
bool isHex(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// "start-end perms offset device inode [path]"; false for any other line.
bool readHeader(const std::string& line, Mapping& mapping)
{
    std::istringstream in(line);
    std::string range, perms, offset, device, inode;
    if (!(in >> range >> perms >> offset >> device >> inode))
        return false;
    // Both ends of the range must be hex and perms exactly four characters, so a field line with
    // five tokens, such as "VmFlags: rd ex mr mw me", still fails.
    const size_t dash = range.find('-');
    if (dash == std::string::npos || !isHex(range.substr(0, dash)) || !isHex(range.substr(dash + 1)) ||
        perms.size() != 4)
        return false;
    std::string path;
    std::getline(in >> std::ws, path);
    // The third perms character is the execute bit: "r-xp" gives true.
    mapping.executable = perms[2] == 'x';
    mapping.path = path;
    return true;
}

} // namespace

bool ResidentShare::isRasteriserFile(const std::string& path)
{
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    static const char* const kPrefixes[] = {"libLLVM",  "libgallium", "libEGL_mesa", "libGLX_mesa",
                                            "libglapi", "swrast_dri", "libGLdispatch"};
    for (const char* prefix : kPrefixes)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return path.find("/dri/") != std::string::npos || name.find("_dri.so") != std::string::npos ||
           path.find("/mesa_shader_cache/") != std::string::npos;
}

ResidentShare ResidentShare::parse(std::istream& smaps)
{
    ResidentShare share;
    Mapping current;
    bool inMapping = false;
    std::string line;
    while (std::getline(smaps, line)) {
        Mapping header;
        if (readHeader(line, header)) {
            current = header;
            inMapping = true;
            ++share.mappings;
            continue;
        }
        if (!inMapping || line.rfind("Rss:", 0) != 0)
            continue;
        // strtoull skips the spaces after "Rss:" and stops at " kB", so "Rss:   128 kB" adds 128.
        const uint64_t kb = std::strtoull(line.c_str() + 4, nullptr, 10);
        share.totalKb += kb;
        // Only absolute paths are matched against the rasteriser files. Executable mappings with
        // no path or a name starting "[anon" count as compiled code, and every other mapping
        // counts in the total alone.
        if (!current.path.empty() && current.path[0] == '/' && isRasteriserFile(current.path))
            share.driverLibrariesKb += kb;
        else if (current.executable && (current.path.empty() || current.path.rfind("[anon", 0) == 0))
            share.compiledCodeKb += kb;
    }
    return share;
}

ResidentShare ResidentShare::ofThisProcess()
{
    std::ifstream smaps("/proc/self/smaps");
    return smaps ? parse(smaps) : ResidentShare{};
}
