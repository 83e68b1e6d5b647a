/*
 * Loads the level table and builds every sheet layout from it. When a contact-sheet folder is
 * given, it writes only previews there and stops. Otherwise it installs the texture key, queues
 * encoding jobs for the sheets, fonts, art, maps, sounds and web content, and runs them all into
 * the output folder. After a fully successful run, files listed in the previous stamp but not
 * written this time are removed, and the stamp is rewritten.
 */
#include "AssetGenerator.h"

#include "AssetJobs.h"
#include "ContactSheet.h"
#include "LevelTable.h"
#include "MapBuilder.h"
#include "NumberFontArt.h"
#include "FrontArt.h"
#include "OutputFolder.h"
#include "ShareScreenArt.h"
#include "SheetCatalog.h"
#include "SheetLayout.h"
#include "SheetWriter.h"
#include "SoundCatalog.h"
#include "WebContent.h"
#include "support/KSSettings.h"
#include "support/ZipUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool writeContactSheets(const std::vector<SheetLayout>& sheets, const LevelTable& levels, const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (const SheetLayout& sheet : sheets)
        ok = ContactSheet::write(sheet, folder) && ok;
    for (const SheetLayout& sheet : SheetCatalog::reviewSheets())
        ok = ContactSheet::write(sheet, folder) && ok;
    ok = MapBuilder::writePreviews(levels, folder) && ok;
    return ok;
}

// Files an earlier run listed in its stamp but this run no longer makes are
// removed, so a dropped sheet or sound does not linger in the resource folder.
void removeDropped(const std::string& stampPath, const OutputFolder& output)
{
    std::ifstream in(stampPath);
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines and any line containing .. are never removed. Neither are files written in
        // this run.
        if (!line.empty() && line.find("..") == std::string::npos && output.written().count(line) == 0) {
            std::error_code error;
            std::filesystem::remove(std::filesystem::path(output.root()) / line, error);
        }
    }
}

bool writeStamp(const std::string& path, const OutputFolder& output)
{
    // The file is truncated and lists every file this run wrote, one per line.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& file : output.written())
        out << file << "\n";
    return static_cast<bool>(out);
}

} // namespace

bool AssetGenerator::run(const Options& options)
{
    LevelTable levels;
    std::string error;
    if (options.levelsFile.empty() || !levels.load(options.levelsFile, error)) {
        std::fprintf(stderr, "assetgen: %s\n", options.levelsFile.empty() ? "no --levels file" : error.c_str());
        return false;
    }
    const std::vector<SheetLayout> sheets = SheetCatalog::allSheets(levels);
    // Preview mode returns before the settings are read, so it needs no texture key.
    if (!options.contactSheetFolder.empty())
        return writeContactSheets(sheets, levels, options.contactSheetFolder);

    kestrel::KSSettings settings;
    if (options.settingsFile.empty() || !settings.loadFiles({options.settingsFile}) ||
        !kestrel::ZipUtils::ksSetPvrEncryptionKeyFromSettings(settings)) {
        std::fprintf(stderr, "assetgen: the settings file holds no valid texture key\n");
        return false;
    }
    // The key stream is built on first use; build it before the threads share it.
    uint32_t primer = 0;
    // The decoded word is thrown away; the call only forces the shared state to be built on this
    // thread.
    kestrel::ZipUtils::ksDecodeEncodedPvr(&primer, 1);
    AssetJobs jobs;
    for (const SheetLayout& sheet : sheets)
        jobs.add([&sheet](std::vector<AssetJobs::File>& files) { return SheetWriter::encode(sheet, files); });
    NumberFontArt::addJobs(jobs);
    FrontArt::addJobs(jobs);
    ShareScreenArt::addJobs(jobs);
    MapBuilder::addJobs(levels, jobs);
    SoundCatalog::addJobs(jobs);
    WebContent::addJobs(jobs);
    OutputFolder output(options.outputFolder);
    bool ok = jobs.runInto(output);
    ok = ok && output.failures() == 0;
    if (ok && !options.stampFile.empty()) {
        // The old stamp must be read before writeStamp truncates it. Both steps run only when
        // every job succeeded and no write failed.
        removeDropped(options.stampFile, output);
        ok = writeStamp(options.stampFile, output);
    }
    return ok;
}
