#pragma once

#include "platform/KSGLFunctions.h"

#include <map>
#include <string>

// Swaps the GL table's entries for wrappers that count each call by name and
// forward it; the original table comes back on destruction.
class GLCallCounter {
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    int operator[](const std::string& name) const;
    int total() const;
    void reset();

    static kestrel::KSGLFunctions s_original;
    static std::map<std::string, int> s_counts;
};
