#include "ReadOnlyDatabaseFiles.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

sqlite3_vfs* g_system = nullptr;
sqlite3_vfs g_readOnly;

// The system layer's own fallback when opening for writing is refused: the
// same file, opened for reading, reported back as read-only.
int openReadOnly(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    return g_system->xOpen(g_system, name, file, flags, outFlags);
}

}  // namespace

ReadOnlyDatabaseFiles::ReadOnlyDatabaseFiles()
{
    g_system = sqlite3_vfs_find(nullptr);
    if (!g_system)
        throw std::runtime_error("no SQLite file layer");
    // The system layer's other calls take its shared data from the layer
    // they are given, so a copy serves them all.
    g_readOnly = *g_system;
    g_readOnly.zName = "read-only-test";
    g_readOnly.pNext = nullptr;
    g_readOnly.xOpen = openReadOnly;
    if (sqlite3_vfs_register(&g_readOnly, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the read-only file layer");
}

ReadOnlyDatabaseFiles::~ReadOnlyDatabaseFiles()
{
    sqlite3_vfs_unregister(&g_readOnly);
    // Unregistering the default makes the first one left the default: the
    // system layer, registered first.
    sqlite3_vfs_register(g_system, 1);
}
