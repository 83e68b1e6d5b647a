/*
 * Gives the engine one shared file-system object and builds two operations on its virtual
 * primitives: replacing a file through a temporary copy and a rename, and reading a whole regular
 * file into a byte vector. shared() returns the object set with setShared() while there is one;
 * otherwise it returns a platform object made on first need.
 */
#include "support/KSFileSystem.h"

#include <cstdio>
#include <memory>

namespace kestrel {

namespace {
// Never deleted here; while it is non-null it hides the platform object.
KSFileSystem* g_replacement = nullptr;

KSFileSystem* platformFileSystem()
{
    // Built on the first call and reused afterwards; the unique_ptr deletes it at program exit.
    static std::unique_ptr<KSFileSystem> instance(createPlatformFileSystem());
    return instance.get();
}
} // namespace

KSFileSystem* KSFileSystem::shared()
{
    return g_replacement ? g_replacement : platformFileSystem();
}

void KSFileSystem::setShared(KSFileSystem* fileSystem)
{
    g_replacement = fileSystem;
}

bool KSFileSystem::replaceFile(const std::string& path, const void* data, size_t size)
{
    const std::string temporary = path + ".tmp";
    if (!writeAndSync(temporary, data, size)) {
        removeFile(temporary);
        return false;
    }
    // When the rename fails the target is left as it was and the temporary copy is removed.
    if (!renameFile(temporary, path)) {
        removeFile(temporary);
        return false;
    }
    // The file is already replaced at this point; false only reports that the folder entry may not
    // be on disk yet.
    return syncFolder(folderOf(path));
}

bool KSFileSystem::syncFolder(const std::string&)
{
    return true;
}

std::string KSFileSystem::folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "a/b.txt" gives "a", and "/b.txt" gives "/" rather than an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool KSFileSystem::readFile(const std::string& path, std::vector<unsigned char>& out)
{
    out.clear();
    if (!isRegularFile(path))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char chunk[64 * 1024];
    bool ok = true;
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, file);
        out.insert(out.end(), chunk, chunk + got);
        // A short read means end of file or an error, and ferror tells them apart, so an empty
        // file returns true with out empty.
        if (got < sizeof chunk) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace kestrel
