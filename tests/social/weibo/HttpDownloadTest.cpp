/*
 * Tests that a download replaces its target file only when the fake server answers with success
 * and a body. A missing route, an empty body, a dropped connection and a closed port each leave
 * the earlier contents in place, while each good answer replaces them. A second test checks the
 * file-existence helper and that milliseconds come from the installed clock.
 */
#include "NetworkFrames.h"

#include "FakeNetwork.h"

#include "platform/HttpDownload.h"

#include "KsLoopbackPort.h"

#include <gtest/gtest.h>


#include <fstream>
#include <iterator>

#include "core/KSTime.h"

namespace {

// Reads the whole file as raw bytes, so the comparisons see exactly what the download wrote.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_network.state().addUser("1001", "alice");
        m_network.state().addUser("1002", "bob");
        // Port 0 lets the system choose a free port, so addresses are built from baseUrl() rather
        // than a fixed number.
        ASSERT_TRUE(m_network.start("127.0.0.1", 0));
        m_path = m_frames.writable() + "pic.jpg";
    }

    // Downloads and runs frames until its answer was handled.
    void downloadAndSettle(const std::string& url)
    {
        HttpDownload::download(url.c_str(), m_path.c_str());
        // download only starts the transfer, so frames run until nothing is in flight and the file
        // is checked after the answer was handled.
        ASSERT_TRUE(m_frames.runUntil([] { return HttpDownload::inFlight() == 0; }));
    }

    NetworkFrames m_frames;
    FakeNetwork m_network;
    std::string m_path;
};

TEST_F(HttpDownloadTest, OnlyA2xxAnswerWithABodyReplacesTheFile)
{
    // Known contents go in first, so each failing case can be seen leaving the file unchanged.
    std::ofstream(m_path, std::ios::binary) << "older";
    const std::string avatar = m_network.baseUrl() + "/avatars/1001.jpg";

    downloadAndSettle(m_network.baseUrl() + "/avatars/9.jpg");  // 404
    EXPECT_EQ(contents(m_path), "older");

    FakeRouteFault empty;
    empty.emptyBody = true;
    empty.times = 1;
    // times = 1 limits the fault to the next answer, so the later plain request to the same avatar
    // succeeds.
    m_network.setFault("/avatars/<uid>.jpg", empty);
    downloadAndSettle(avatar);
    EXPECT_EQ(contents(m_path), "older");

    FakeRouteFault dropped;
    dropped.dropConnection = true;
    dropped.times = 1;
    m_network.setFault("/avatars/<uid>.jpg", dropped);
    downloadAndSettle(avatar);
    EXPECT_EQ(contents(m_path), "older");

    // A closed port: nothing answers at all.
    downloadAndSettle("http://127.0.0.1:" + std::to_string(ksClosedLoopbackPort()) + "/x.jpg");
    EXPECT_EQ(contents(m_path), "older");

    downloadAndSettle(avatar);
    const std::string first = contents(m_path);
    EXPECT_EQ(first.substr(0, 2), "\xff\xd8");
    // The last answer wins.
    downloadAndSettle(m_network.baseUrl() + "/avatars/1002.jpg");
    EXPECT_NE(contents(m_path), first);
    EXPECT_EQ(contents(m_path).substr(0, 2), "\xff\xd8");
    // The address is sent unchanged.
    EXPECT_EQ(m_network.requests().back().target, "/avatars/1002.jpg");
}

TEST(FileHelpersTest, FileExistsAndMilliseconds)
{
    KsTempDir folder;
    std::ofstream(folder.file("f")) << "x";
    EXPECT_TRUE(fileExists(folder.file("f").c_str()));
    EXPECT_FALSE(fileExists(folder.file("missing").c_str()));
    EXPECT_TRUE(fileExists(folder.path().c_str()));  // a folder opens for reading on Linux
    EXPECT_FALSE(fileExists(nullptr));

    // Under this clock, currentTimeMillis drops the count's last three digits: 1765500000123456
    // gives 1765500000123. The clock is cleared before this local object is destroyed.
    kestrel::KSManualClock clock(1765500000123456LL);
    kestrel::KSTime::setClock(&clock);
    EXPECT_EQ(currentTimeMillis(), 1765500000123u);
    kestrel::KSTime::setClock(nullptr);
}

}  // namespace
