#pragma once

#include <cstdint>
#include <istream>
#include <string>

// The resident memory of a process read from its /proc/<pid>/smaps, split
// into what the software GL rasteriser keeps for itself and the rest: the
// mappings of the GL driver's and LLVM's libraries and of the driver's
// shader cache, and the anonymous executable pages LLVM compiles shaders
// into, are the rasteriser's.
struct ResidentShare {
    uint64_t totalKb = 0;
    uint64_t driverLibrariesKb = 0;
    uint64_t compiledCodeKb = 0;
    // Mappings of a recognised header line; lines it cannot read are skipped.
    int mappings = 0;

    uint64_t rasteriserKb() const { return driverLibrariesKb + compiledCodeKb; }
    uint64_t ownKb() const { return totalKb - rasteriserKb(); }

    static ResidentShare parse(std::istream& smaps);
    // This process's figures; all 0 when /proc/self/smaps cannot be read.
    static ResidentShare ofThisProcess();
    // True for a file that belongs to the GL driver or to LLVM.
    static bool isRasteriserFile(const std::string& path);
};
