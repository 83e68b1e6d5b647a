#include "DirectorFixture.h"

#include "core/KSMainThread.h"
#include "nodes/KSNode.h"

#include <string>
#include <thread>

using namespace kestrel;

namespace {

class KSMainThreadTest : public DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        KSMainThread::resetNodeChanges();
        m_parent = KSNode::create();
        m_parent->retain();
        m_child = KSNode::create();
        m_child->retain();
    }
    void TearDown() override
    {
        m_child->release();
        m_parent->release();
        KSMainThread::resetNodeChanges();
        DirectorFixture::TearDown();
    }

    // Two adds, two removals and the child's two clean-ups.
    void changeTheTree()
    {
        m_parent->addChild(m_child);
        m_parent->removeChild(m_child, true);
        m_parent->addChild(m_child);
        m_parent->removeAllChildrenWithCleanup(true);
    }

    KSNode* m_parent = nullptr;
    KSNode* m_child = nullptr;
};

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(KSMainThreadTest, ChangesOffTheFrameThreadAreCountedAndLoggedOncePerKind)
{
    frame();
    testing::internal::CaptureStdout();
    changeTheTree();
    EXPECT_EQ(KSMainThread::offThreadNodeChanges(), 0);

    std::thread worker([this] {
        changeTheTree();
        changeTheTree();
    });
    worker.join();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(KSMainThread::offThreadNodeChanges(), 12);
    EXPECT_EQ(occurrences(log, "off the main thread"), 3u) << log;
    for (const char* kind : {"a child added", "a child removed", "a node cleaned up"})
        EXPECT_EQ(occurrences(log, kind), 1u) << kind << "\n" << log;
}

// The thread running the frames is the main one, whichever made the director.
TEST_F(KSMainThreadTest, TheFrameThreadIsTheMainOne)
{
    std::thread other([] { KSMainThread::setCurrent(); });
    other.join();
    EXPECT_FALSE(KSMainThread::isCurrent());
    frame();
    EXPECT_TRUE(KSMainThread::isCurrent());
    changeTheTree();
    EXPECT_EQ(KSMainThread::offThreadNodeChanges(), 0);
}

} // namespace
