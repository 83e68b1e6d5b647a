/*
 * Offers file helpers for the microblog code built on std::filesystem and stdio. readFile returns
 * a new[] buffer. createDirectories walks a path prefix by prefix. writePrivateFile readies an
 * owner-only "<path>.tmp" before handing the bytes to the file system's replaceFile. writeProfile
 * combines the uid checks, folder creation and private write.
 */
#include "weibo/WeiboFiles.h"

#include "support/KSFileSystem.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;
using kestrel::KSFileSystem;

char* WeiboFiles::readFile(const char* path)
{
    if (!path)
        return nullptr;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return nullptr;
    const auto size = fs::file_size(path, error);
    // A zero-size file is refused here, since wanted below would otherwise wrap around.
    if (error || size == 0 || size > kMaxReadSize)
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return nullptr;
    std::unique_ptr<char[]> buffer(new char[size]);
    // The last byte of the file is not read, and its slot holds the terminator. For example, a
    // 12-byte file gives 11 characters and a NUL in a 12-byte buffer.
    const size_t wanted = static_cast<size_t>(size) - 1;
    const size_t got = std::fread(buffer.get(), 1, wanted, file);
    std::fclose(file);
    if (got < wanted)
        return nullptr;
    buffer[wanted] = '\0';
    return buffer.release();
}

int WeiboFiles::createDirectories(const char* path)
{
    if (!path)
        return -1;
    std::string walk(path);
    // A trailing separator is added so the last component is also visited as a prefix.
    if (walk.empty() || (walk.back() != '/' && walk.back() != '\\'))
        walk.push_back('/');
    std::replace(walk.begin(), walk.end(), '\\', '/');
    // Each "/" marks the end of a prefix. For example, "a\b" becomes "a/b/" and creates "a", then
    // "a/b". A leading "/" gives an empty prefix, which is skipped.
    for (size_t at = walk.find('/'); at != std::string::npos; at = walk.find('/', at + 1)) {
        const std::string prefix = walk.substr(0, at);
        std::error_code error;
        if (prefix.empty() || fs::exists(prefix, error))
            continue;
        if (!fs::create_directory(prefix, error) || error)
            return -1;
        // Any error from setting the mode is ignored, because the folder already exists by this
        // point.
        fs::permissions(prefix, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec,
                        error);
    }
    return 0;
}

bool WeiboFiles::writePrivateFile(const std::string& path, const std::string& bytes)
{
    // The temporary file is made owner-only before any byte goes in; the
    // write keeps the mode of the file it truncates.
    const std::string temporary = path + ".tmp";
    std::error_code error;
    // A leftover temporary from an earlier attempt is removed first. The error of this removal is
    // not checked.
    fs::remove(temporary, error);
    {
        std::ofstream create(temporary, std::ios::binary | std::ios::trunc);
        if (!create)
            return false;
    }
    // The mode is set while the temporary is still empty. If it fails, the temporary is removed
    // and the target is left untouched.
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return KSFileSystem::shared()->replaceFile(path, bytes.data(), bytes.size());
}

bool WeiboFiles::isSafeUid(const std::string& uid)
{
    // At most 20 decimal digits, never empty, so a uid can hold no separator or dot when placed in
    // a path.
    return !uid.empty() && uid.size() <= 20 &&
           std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WeiboFiles::avatarPath(const std::string& writable, const std::string& uid)
{
    return isSafeUid(uid) ? writable + "head/" + uid + ".jpg" : std::string();
}

std::string WeiboFiles::profilePath(const std::string& writable, const std::string& uid)
{
    return isSafeUid(uid) ? writable + "head/" + uid + ".dat" : std::string();
}

bool WeiboFiles::writeProfile(const std::string& writable, const std::string& uid, const std::string& image,
                              const std::string& name)
{
    const std::string path = profilePath(writable, uid);
    // An unsafe uid gives an empty path and fails before any folder is created.
    if (path.empty() || createDirectories((writable + "head/").c_str()) != 0)
        return false;
    Json::Value profile(Json::objectValue);
    profile["id"] = uid;
    profile["image"] = image;
    profile["name"] = name;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return writePrivateFile(path, Json::writeString(writer, profile) + "\n");
}
