/*
 * Declares the SaveReader that reads live values from the shared store; UsersData::load uses it.
 */
#pragma once

#include "save/SaveReader.h"

// Reads the shared key-value store.
class StoreSaveReader : public SaveReader {
public:
    int getInt(const char* key, int defaultValue) override;
    bool getBool(const char* key, bool defaultValue) override;
    double getDouble(const char* key, double defaultValue) override;
};
