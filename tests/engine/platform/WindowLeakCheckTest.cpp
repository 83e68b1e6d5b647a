// After a real window has opened and closed, the modules its opening loaded
// (the GL driver among them) are still mapped, so the memory the driver keeps
// in its globals is not reported as a leak; a module the test itself loaded
// while the window was open is unloaded as usual, and its leak, like the
// test's own, is reported.
#include "KsChildProcess.h"
#include "KsLoadedModules.h"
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

// Run only by the case below, in a process of its own: there nothing else has
// loaded the GL driver yet.
TEST(WindowLeakCheckTest, DISABLED_LeaksAfterItsWindowCloses)
{
    KsOffscreenWindow window(64, 64);
    ASSERT_NE(window.surface(), nullptr);
    const std::set<std::string> opened = window.modulesItsOpeningLoaded();
    // A GL window loads its GL library or driver: with none the check below
    // would hold whatever the window did.
    ASSERT_FALSE(opened.empty());
    void* module = dlopen(KS_HELD_MEMORY_MODULE, RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    auto holdMemory = reinterpret_cast<void (*)()>(dlsym(module, "ksHoldMemory"));
    ASSERT_NE(holdMemory, nullptr);
    holdMemory();
    window.close();
    const std::set<std::string> afterClose = ksLoadedModules();
    for (const std::string& name : opened)
        EXPECT_EQ(afterClose.count(name), 1u) << name << " was unloaded as the window closed";
    ASSERT_EQ(afterClose.count(KS_HELD_MEMORY_MODULE), 1u);
    dlclose(module);
    EXPECT_EQ(ksLoadedModules().count(KS_HELD_MEMORY_MODULE), 0u) << "the test's own module stayed loaded";
    leakFortyEightBytesOnPurpose();
}

TEST(WindowLeakCheckTest, TheWindowsModulesStayAndOnlyTheTestsOwnLeaksAreReported)
{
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
    const int status = child.wait();
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
#ifdef __SANITIZE_ADDRESS__
    EXPECT_NE(status, 0) << output;
    // The test's leak and the memory its unloaded module held: nothing of the
    // GL driver's.
    const std::string leaks = readFile(report + "." + std::to_string(child.pid()));
    EXPECT_NE(leaks.find("leakFortyEightBytesOnPurpose"), std::string::npos) << leaks;
    EXPECT_NE(leaks.find("SUMMARY: AddressSanitizer: 176 byte(s) leaked in 2 allocation(s)."), std::string::npos)
        << leaks;
#else
    EXPECT_EQ(status, 0) << output;
#endif
}
