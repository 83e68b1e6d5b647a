#include "SystemFileLayerCopy.h"

#include <stdexcept>

SystemFileLayerCopy::SystemFileLayerCopy(const char* name) : m_system(sqlite3_vfs_find(nullptr))
{
    if (!m_system)
        throw std::runtime_error("no SQLite file layer");
    m_copy = *m_system;
    m_copy.zName = name;
    m_copy.pNext = nullptr;
}

void SystemFileLayerCopy::install()
{
    if (sqlite3_vfs_register(&m_copy, 1) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register the file layer ") + m_copy.zName);
    m_installed = true;
}

SystemFileLayerCopy::~SystemFileLayerCopy()
{
    if (!m_installed)
        return;
    sqlite3_vfs_unregister(&m_copy);
    // Unregistering the default makes the first one left the default: the
    // system layer, registered first.
    sqlite3_vfs_register(m_system, 1);
}
