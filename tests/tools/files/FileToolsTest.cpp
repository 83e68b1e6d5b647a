/*
 * Runs the command-line tools KSZ_TOOL and KVDUMP_TOOL as child processes against files written
 * into a temporary folder, and checks their exit statuses, outputs and written files. Both tests
 * give the tools the same settings text through --settings. The second test also loads that text
 * into the engine, so the engine writes a store that the tool then reads back.
 */
#include "KsTempDir.h"

#include "support/KSAppFolders.h"
#include "support/KSFileUtils.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a command; its exit status and standard output.
int run(const std::string& command, std::string* output = nullptr)
{
    // Standard error is dropped, so output holds only standard output. The pipe is read to its end
    // even when no output is wanted, and pclose then waits for the child. A child that does not
    // exit normally, such as one killed by a signal, gives -1, so a crash cannot pass for exit
    // status 1.
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output)
            output->append(buffer, got);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* kSettings = R"({"textureKey": ["0xa1", "0xb2", "0xc3", "0xd4"],
                            "storeKey": ["0x11", "0x22", "0x33", "0x44"]})";

TEST(FileToolsTest, KszPackThenUnpackGivesTheOriginalBytes)
{
    KsTempDir dir;
    const std::string settings = dir.file("settings.json");
    writeFile(settings, kSettings);
    std::string original;
    // 100000 bytes from (i * 7919) % 251, each in 0..250. For example, i = 1 gives 7919 - 31 * 251
    // = 138.
    for (int i = 0; i < 100000; ++i)
        original += static_cast<char>((i * 7919) % 251);
    writeFile(dir.file("in.bin"), original);
    const std::string tool = std::string(KSZ_TOOL) + " --settings " + settings + " ";
    // Each pass packs the same input once plain and once with --cipher. The header's first four
    // bytes tell the two apart, and unpack is given no flag in either case.
    for (const std::string cipher : {"", "--cipher "}) {
        ASSERT_EQ(run(tool + "pack " + cipher + dir.file("in.bin") + " " + dir.file("out.ksz")), 0) << cipher;
        EXPECT_EQ(readFile(dir.file("out.ksz")).substr(0, 4), cipher.empty() ? "KSZ!" : "KSZp");
        ASSERT_EQ(run(tool + "unpack " + dir.file("out.ksz") + " " + dir.file("back.bin")), 0) << cipher;
        EXPECT_EQ(readFile(dir.file("back.bin")), original) << cipher;
    }
    // Bad input is an error, not a crash.
    writeFile(dir.file("bad.ksz"), "KSZ!0123456789abcdef");
    // Exit status 1 stands for bad or missing input, and 2 for an unknown command such as squash.
    EXPECT_EQ(run(tool + "unpack " + dir.file("bad.ksz") + " " + dir.file("x")), 1);
    EXPECT_EQ(run(tool + "unpack " + dir.file("missing") + " " + dir.file("x")), 1);
    EXPECT_EQ(run(tool + "squash a b"), 2);
}

TEST(FileToolsTest, KvdumpPrintsAStoreTheEngineWroteAndFallsBackToTheBackup)
{
    KsTempDir dir;
    const std::string settings = dir.file("settings.json");
    writeFile(settings, kSettings);
    // The engine writes its store into dir. Every shared object is then purged and the folders
    // reset, so the tool reads only what reached the disk.
    kestrel::KSAppFolders::setWritableFolder(dir.path());
    kestrel::KSSettings::purge();
    kestrel::KSSettings::shared()->loadText(kSettings);
    kestrel::KSUserDefault* store = kestrel::KSUserDefault::sharedUserDefault();
    store->setIntegerForKey("gems", 120);
    store->setStringForKey("name", "A & B\nC");
    store->setBoolForKey("music", true);
    kestrel::KSUserDefault::purgeSharedUserDefault();
    kestrel::KSFileUtils::purgeFileUtils();
    kestrel::KSSettings::purge();
    kestrel::KSAppFolders::reset();

    // Keys come out in the order they were set, and the newline inside the value is printed as the
    // two characters \n.
    const std::string expected = "gems = 120\nname = A & B\\nC\nmusic = true\n";
    const std::string tool = std::string(KVDUMP_TOOL) + " --settings " + settings + " ";
    std::string output;
    ASSERT_EQ(run(tool + "--data-dir " + dir.path(), &output), 0);
    EXPECT_EQ(output, expected);

    // With GUI.dll damaged, the tool is still expected to print the same values, so it must take
    // them from elsewhere. Damaging Http.dll as well turns that into exit status 1.
    writeFile(dir.file("GUI.dll"), "damaged");
    output.clear();
    ASSERT_EQ(run(tool + dir.file("GUI.dll"), &output), 0);
    EXPECT_EQ(output, expected);

    writeFile(dir.file("Http.dll"), "damaged too");
    EXPECT_EQ(run(tool + dir.file("GUI.dll")), 1);
}

} // namespace
