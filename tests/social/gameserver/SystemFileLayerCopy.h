#pragma once

#include <sqlite3.h>

// While it lives, SQLite's default file layer is a copy of the system's in
// which the owner replaces some calls; the system's is the default again
// afterwards. The system layer's other calls take its shared data from the
// layer they are given, so a copy serves them all.
class SystemFileLayerCopy {
public:
    explicit SystemFileLayerCopy(const char* name);
    ~SystemFileLayerCopy();
    SystemFileLayerCopy(const SystemFileLayerCopy&) = delete;
    SystemFileLayerCopy& operator=(const SystemFileLayerCopy&) = delete;

    // The layer to replace calls in; it serves once install() is called.
    sqlite3_vfs& copy() { return m_copy; }
    void install();
    // The system's layer, for the replaced calls to pass on to.
    sqlite3_vfs& system() const { return *m_system; }

private:
    sqlite3_vfs* m_system;
    sqlite3_vfs m_copy;
    bool m_installed = false;
};
