#pragma once

// Typed reads of saved values by key, with the store's own text rules
// ("true" is the only true; numbers are read from their leading text).
class SaveReader {
public:
    virtual ~SaveReader() = default;
    virtual int getInt(const char* key, int defaultValue) = 0;
    virtual bool getBool(const char* key, bool defaultValue) = 0;
    virtual double getDouble(const char* key, double defaultValue) = 0;
};
