/*
 * Null-tolerant retain, release and delete helpers plus create() boilerplate, each wrapped in do {
 * } while (0) so a use ending in a semicolon acts as one statement, even before an else.
 */
#pragma once

#include "platform/KSLog.h"

// Helpers for reference-counted members and the create() pattern.

#define KS_SAFE_RETAIN(p)      \
    do {                       \
        if (p) (p)->retain();  \
    } while (0)

// Leaves the pointer unchanged; use KS_SAFE_RELEASE_NULL when the member may be read again.
#define KS_SAFE_RELEASE(p)     \
    do {                       \
        if (p) (p)->release(); \
    } while (0)

// Clearing the pointer makes a second release through the same member do nothing.
#define KS_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)

// No null test is needed, since delete on a null pointer does nothing.
#define KS_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)

// Only for storage from new[]; a pointer from plain new needs KS_SAFE_DELETE.
#define KS_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[] (p);           \
        (p) = nullptr;          \
    } while (0)

// Only valid inside a loop or switch, which break then leaves.
#define KS_BREAK_IF(cond) \
    if (cond) break

// Logs a broken caller contract instead of stopping the program.
#define KS_CHECK(cond, msg)                                                  \
    ((cond) ? true                                                           \
            : (::kestrel::KSLog("check failed: %s (%s:%d)", msg, __FILE__,   \
                                __LINE__),                                   \
               false))

// static T* create(): new, init(), autorelease on success; null on failure.
#define KS_CREATE_FUNC(T)             \
    static T* create()                \
    {                                 \
        T* object = new T();          \
        if (object->init()) {         \
            object->autorelease();    \
            return object;            \
        }                             \
        delete object;                \
        return nullptr;               \
    }
