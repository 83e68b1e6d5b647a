/*
 * Checks the node life-cycle through RecordingNode logs. It covers the order of enter,
 * transition-finish, exit-start, exit and cleanup calls across a subtree, and changes to a
 * parent's children made from inside an exit hook. It also covers how entering, and removal with
 * or without cleanup, affect actions, update timers and components. Tree attaches A1 and A2 under
 * A but leaves A off the running root R, so one addChild or removeChild call on R sends the whole
 * cascade. Time moves only through the fixture's frame(), so action progress depends on the frames
 * a test runs.
 */
#include "SceneFixture.h"

#include "actions/KSMoveBy.h"
#include "base/KSArray.h"
#include "base/KSComponent.h"
#include "nodes/KSScene.h"

#include <string>
#include <vector>

using namespace kestrel;
using ::testing::ElementsAre;

using NodeLifeCycle = SceneFixture;

namespace {

// R running, with an unattached subtree A { A1, A2 }.
struct Tree {
    // Builds the subtree before A joins R, starts R, then clears the log so each test sees only
    // the events its own calls cause.
    explicit Tree(std::vector<std::string>* log)
    {
        root = RecordingNode::create("R", log);
        a = RecordingNode::create("A", log);
        a1 = RecordingNode::create("A1", log);
        a2 = RecordingNode::create("A2", log);
        a->addChild(a1);
        a->addChild(a2);
        // Calling onEnter by hand marks R running without any scene or director, which is what
        // makes adding A to it send the enter cascade.
        root->onEnter();
        log->clear();
    }
    RecordingNode* root;
    RecordingNode* a;
    RecordingNode* a1;
    RecordingNode* a2;
};

} // namespace

TEST_F(NodeLifeCycle, EnteringRunsChildrenFirstExitingTheParentFirst)
{
    std::vector<std::string> log;
    Tree tree(&log);

    // Each node logs enter, its children enter inside KSNode::onEnter, and only then does it log
    // entered; the finish calls come after the whole enter pass, parent before children.
    tree.root->addChild(tree.a);
    EXPECT_THAT(log, ElementsAre("enter A", "enter A1", "entered A1", "enter A2", "entered A2",
                                 "entered A", "finish A", "finish A1", "finish A2"));
    EXPECT_TRUE(tree.a2->isRunning());

    bool parentRunningAtChildExit = true;
    // The hook runs inside A's KSNode::onExit, since that call is what reaches A1; expecting false
    // means A is marked not running before its children are told to exit.
    tree.a1->m_onExit = [&] { parentRunningAtChildExit = tree.a->isRunning(); };
    log.clear();
    // Removal with the default cleanup makes three passes over the subtree, exit-start, then exit,
    // then cleanup, each pass parent before children.
    tree.root->removeChild(tree.a);
    EXPECT_THAT(log, ElementsAre("exitStart A", "exitStart A1", "exitStart A2", "exit A",
                                 "exit A1", "exit A2", "cleanup A", "cleanup A1", "cleanup A2"));
    EXPECT_FALSE(parentRunningAtChildExit);
    EXPECT_FALSE(tree.a1->isRunning());
}

TEST_F(NodeLifeCycle, DetachedParentSendsNoEnterOrExit)
{
    std::vector<std::string> log;
    RecordingNode* parent = RecordingNode::create("P", &log);
    RecordingNode* child = RecordingNode::create("C", &log);
    parent->addChild(child);
    // P never runs, so adding and removing send no enter or exit, and passing false skips cleanup,
    // leaving the log empty.
    parent->removeChild(child, false);
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeLifeCycle, RemovalFromInsideAnExitCallback)
{
    std::vector<std::string> log;
    Tree tree(&log);
    RecordingNode* b = RecordingNode::create("B", &log);
    RecordingNode* late = RecordingNode::create("L", &log);
    tree.root->addChild(tree.a);
    tree.root->addChild(b);
    log.clear();

    // A's exit takes its sibling B away and adds L to the parent.
    tree.a->m_onExit = [&] {
        tree.root->removeChild(b);
        tree.root->addChild(late);
    };
    // removeAllChildren must survive its children array changing mid-walk: B gets its full exit
    // and cleanup inside A's exit hook, L enters and finishes at once because R is running, and
    // only L is left.
    tree.root->removeAllChildren();

    EXPECT_THAT(log, ElementsAre("exitStart A", "exitStart A1", "exitStart A2", "exit A",
                                 "exitStart B", "exit B", "cleanup B", "enter L", "entered L",
                                 "finish L", "exit A1", "exit A2", "cleanup A", "cleanup A1",
                                 "cleanup A2"));
    ASSERT_EQ(tree.root->getChildren()->count(), 1u);
    EXPECT_EQ(tree.root->getChildren()->objectAtIndex(0), late);
    // Both removed nodes lose their parent link, whether removed by removeAllChildren or by the
    // hook.
    EXPECT_EQ(tree.a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(NodeLifeCycle, ActionsWaitUntilTheNodeEntersAndPauseWhileDetached)
{
    KSScene* scene = KSScene::create();
    m_director->runWithScene(scene);
    frame();

    KSNode* node = KSNode::create();
    // The node is in no running scene yet, so the action waits; the two frames below must leave x
    // at 0.
    node->runAction(KSMoveBy::create(1.0f, KSPoint(60, 0)));
    frame();
    frame();
    EXPECT_EQ(node->getPositionX(), 0.0f);

    scene->addChild(node);
    frame();  // first tick: progress 0
    EXPECT_EQ(node->getPositionX(), 0.0f);
    // MoveBy of 60 over 1 s: after the progress-0 tick, 30 frames of 1/60 s make half a second, so
    // x is 30.
    for (int i = 0; i < 30; ++i)
        frame();
    const float halfway = node->getPositionX();
    EXPECT_NEAR(halfway, 30.0f, 0.01f);

    // Removed without cleanup: the action stays, paused.
    node->retain();
    // The retain above keeps the node alive after the scene drops it; the test releases it only
    // once the node is re-added.
    scene->removeChild(node, false);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(node->getPositionX(), halfway);

    scene->addChild(node);
    node->release();
    // Forty frames cover the remaining half second with room to spare; x must stop at exactly 60,
    // not overshoot.
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->getActionByTag(-1), nullptr);
}

TEST_F(NodeLifeCycle, CleanupDropsActionsAndTimersForGood)
{
    KSScene* scene = KSScene::create();
    m_director->runWithScene(scene);
    frame();

    KSNode* node = KSNode::create();
    scene->addChild(node);
    // runAction hands back the action, so its tag can be set and looked up below.
    KSAction* move = node->runAction(KSMoveBy::create(1.0f, KSPoint(60, 0)));
    move->setTag(4);
    node->scheduleUpdate();
    frame();
    EXPECT_EQ(node->getActionByTag(4), move);

    node->retain();
    scene->removeChild(node);  // with cleanup
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    // Only the test holds it now.
    EXPECT_EQ(node->retainCount(), 1u);
    // Re-adding after cleanup brings back neither the move nor the update timer, so five frames
    // leave x at 0.
    scene->addChild(node);
    node->release();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(node->getPositionX(), 0.0f);
}

namespace {
// Adds up the dt each update hands it, so the test can tell how much time reached the component.
class CountingComponent : public KSComponent {
public:
    void update(float dt) override { seconds += dt; }
    float seconds = 0.0f;
};
} // namespace

TEST_F(NodeLifeCycle, ComponentsRunWithTheNodesUpdate)
{
    KSScene* scene = KSScene::create();
    m_director->runWithScene(scene);
    KSNode* node = KSNode::create();
    scene->addChild(node);
    auto* component = new CountingComponent();
    component->setName("count");
    EXPECT_TRUE(node->addComponent(component));
    EXPECT_FALSE(node->addComponent(component));  // the name is taken
    frame();
    frame(0.25);
    // The total after both frames equals the second frame's dt alone, so the first frame adds
    // nothing.
    EXPECT_NEAR(component->seconds, 0.25f, 1e-6f);

    // A name can be removed only once; afterwards the component gets no more time, and the test
    // drops the reference it took with new.
    EXPECT_TRUE(node->removeComponent("count"));
    EXPECT_FALSE(node->removeComponent("count"));
    frame(0.25);
    EXPECT_NEAR(component->seconds, 0.25f, 1e-6f);
    component->release();
}
