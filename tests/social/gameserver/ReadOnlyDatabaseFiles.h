#pragma once

#include "SystemFileLayerCopy.h"

// While it lives, SQLite's default file layer opens every database file
// read-only, as it does by itself when the system refuses to open the file
// for writing (no write permission, a read-only file system). Unlike file
// permissions this holds for root too.
class ReadOnlyDatabaseFiles {
public:
    ReadOnlyDatabaseFiles();

private:
    SystemFileLayerCopy m_layer;
};
