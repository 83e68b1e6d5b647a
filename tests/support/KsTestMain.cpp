// Test entry point: a quiet, reproducible environment before any test runs.
#include "KsRunningThreads.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

extern "C" {
// Sanitizer defaults, compiled in so every way of starting a test gets them.
const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Leaks inside system libraries (GL drivers, font configuration) that a
// process cannot free.
const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:_dri.so\n"
           "leak:libdbus\n"
           // Per-thread state that lives only in thread-local storage.
           "leak:libglib-2.0.so\n"
           "leak:libcrypto.so\n"
           "leak:_dlerror_run\n"
           "leak:ld-linux-x86-64.so\n";
}
}

namespace {

// ThreadSanitizer's runtime keeps a thread of its own to the end, and no
// leak check runs at exit there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KS_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(KS_THREAD_SANITIZER)
constexpr bool kThreadsMustEnd = false;
#else
constexpr bool kThreadsMustEnd = true;
#endif

} // namespace

int main(int argc, char** argv)
{
    // The test program decides its own environment, whatever the shell set:
    // no sound device (the audio probe names its own driver for the program
    // it starts). The GL driver starts no thread of its own: the software
    // rasteriser draws on the calling thread and no shader cache is written
    // to disk. The driver ends its threads only in an exit handler, so they
    // would still be exiting as LeakSanitizer stops every thread for its
    // check at exit, which crashes it now and then; a dozen rasteriser
    // threads per test process would crowd a parallel run too. Test programs
    // and the games they start share no cache folder either.
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("LC_ALL", "C", 1);
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A thread still running now is ended by an exit handler at best, and so
    // may still be exiting while LeakSanitizer stops every thread for its
    // check at exit, which can crash it: what a test starts, it ends.
    const std::vector<std::string> running = kThreadsMustEnd ? ksRunningThreads() : std::vector<std::string>();
    if (running.empty())
        return result;
    std::fprintf(stderr, "threads still running after the last test:");
    for (const std::string& name : running)
        std::fprintf(stderr, " '%s'", name.c_str());
    std::fprintf(stderr, "\n");
    return 1;
}
