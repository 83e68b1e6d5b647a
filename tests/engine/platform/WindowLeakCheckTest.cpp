// After a real window has opened and closed, the leak check at exit reports
// a test's own leak, and only that: not the memory a module loaded while the
// window was open keeps in its globals (as the GL driver does) once that
// module is unloaded.
#include "KsChildProcess.h"
#include "KsOffscreenWindow.h"
#include "KsTempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kLeakingCase = "WindowLeakCheckTest.DISABLED_LeaksAfterItsWindowCloses";

__attribute__((noinline)) void leakFortyEightBytesOnPurpose()
{
    static_cast<void>(new char[48]);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Run only by the case below, in a process of its own.
TEST(WindowLeakCheckTest, DISABLED_LeaksAfterItsWindowCloses)
{
    KsOffscreenWindow window(64, 64);
    ASSERT_NE(window.surface(), nullptr);
    void* driver = dlopen(KS_HELD_MEMORY_MODULE, RTLD_NOW);
    ASSERT_NE(driver, nullptr) << dlerror();
    auto holdMemory = reinterpret_cast<void (*)()>(dlsym(driver, "ksHoldMemory"));
    ASSERT_NE(holdMemory, nullptr);
    holdMemory();
    window.close();
    dlclose(driver);
    leakFortyEightBytesOnPurpose();
}

TEST(WindowLeakCheckTest, OnlyTheTestsOwnLeakIsReportedAfterAWindowCloses)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "no leak check in this build";
#endif
    {
        KsOffscreenWindow probe(64, 64);
        if (!probe.surface())
            GTEST_SKIP() << "no SDL window";
    }
    KsTempDir folder;
    const std::string report = folder.file("leaks");
    const char* shellOptions = std::getenv("ASAN_OPTIONS");
    const std::string saved = shellOptions ? shellOptions : "";
    setenv("ASAN_OPTIONS", ("log_path=" + report).c_str(), 1);
    KsChildProcess child("/proc/self/exe", {"--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + kLeakingCase});
    if (shellOptions)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_GT(child.pid(), 0);
    const std::string output = child.readRest();
    EXPECT_NE(child.wait(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    const std::string leaks = readFile(report + "." + std::to_string(child.pid()));
    EXPECT_NE(leaks.find("leakFortyEightBytesOnPurpose"), std::string::npos) << leaks;
    EXPECT_NE(leaks.find("SUMMARY: AddressSanitizer: 48 byte(s) leaked in 1 allocation(s)."), std::string::npos)
        << leaks;
}
