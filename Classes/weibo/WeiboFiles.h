#pragma once

#include <string>

// File helpers of the microblog code: whole-file reads, folder creation,
// owner-only atomic writes and the paths built from user ids. A user id
// reaches a path only when it is 1 to 20 decimal digits.
class WeiboFiles {
public:
    static constexpr size_t kMaxReadSize = 16 * 1024 * 1024;

    // The file's bytes without its last byte (the newline every profile ends
    // with), zero-terminated, in a new[] buffer the caller deletes; null for a
    // missing, empty, unreadable or oversized file.
    static char* readFile(const char* path);

    // Creates every missing folder of the path (mode 0755); separators may be
    // "/" or "\". 0 on success, -1 when a folder cannot be created.
    static int createDirectories(const char* path);

    // Replaces the file with the bytes through "<path>.tmp" and a rename; the
    // file is readable and writable by its owner only. False (old file kept)
    // on any failure.
    static bool writePrivateFile(const std::string& path, const std::string& bytes);

    static bool isSafeUid(const std::string& uid);
    // "<writable>head/<uid>.jpg" and ".dat"; empty for an unsafe uid.
    static std::string avatarPath(const std::string& writable, const std::string& uid);
    static std::string profilePath(const std::string& writable, const std::string& uid);

    // The profile file: {"id","image","name"} on one line and a newline.
    static bool writeProfile(const std::string& writable, const std::string& uid, const std::string& image,
                             const std::string& name);
};
