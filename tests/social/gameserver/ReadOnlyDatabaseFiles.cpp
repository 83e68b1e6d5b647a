#include "ReadOnlyDatabaseFiles.h"

#include <sqlite3.h>

namespace {

sqlite3_vfs* g_system = nullptr;

// The system layer's own fallback when opening for writing is refused: the
// same file, opened for reading, reported back as read-only.
int openReadOnly(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    return g_system->xOpen(g_system, name, file, flags, outFlags);
}

}  // namespace

ReadOnlyDatabaseFiles::ReadOnlyDatabaseFiles() : m_layer("read-only-test")
{
    g_system = &m_layer.system();
    m_layer.copy().xOpen = openReadOnly;
    m_layer.install();
}
