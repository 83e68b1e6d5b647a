/*
 * Exercises instant actions through the director's action manager and through ManualRun. It covers
 * call-function actions firing once on the next update and then being removed, the target
 * reference a selector action holds, and the show/hide and call reverses. It also checks copy
 * state, and a callback that removes its own node while that node's sequence is still running. The
 * fixture keeps a retained, entered parent with one child node and a CallRecorder for the whole
 * test, and tears them down in reverse order.
 */
#include "ActionTestSupport.h"

#include "actions/KSCallFunc.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSCallFuncND.h"
#include "actions/KSHide.h"
#include "actions/KSMoveBy.h"
#include "actions/KSSequence.h"
#include "actions/KSShow.h"
#include "base/KSArray.h"
#include "core/KSActionManager.h"
#include "nodes/KSScene.h"

using namespace kestrel;
using ::testing::ElementsAre;

namespace {

class InstantActions : public SceneFixture {
protected:
    // The parent is retained so it outlives pool drains. onEnter runs before the child is added,
    // and the child's actions are then stepped only through managerStep.
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_parent = KSNode::create();
        m_parent->retain();
        m_parent->onEnter();
        m_node = KSNode::create();
        m_parent->addChild(m_node);
        // The recorder is created with new, so it carries one reference, which TearDown releases.
        m_recorder = new CallRecorder();
    }
    void TearDown() override
    {
        // onExit and cleanup run before the release, so the parent tree is taken down before its
        // last reference goes.
        m_parent->onExit();
        m_parent->cleanup();
        m_parent->release();
        m_recorder->release();
        SceneFixture::TearDown();
    }
    // Advances every scheduled action by one frame through the director's action manager, the same
    // path a running game uses.
    void managerStep(float dt = 1.0f / 60) { m_director->getActionManager()->update(dt); }

    KSNode* m_parent = nullptr;
    KSNode* m_node = nullptr;
    CallRecorder* m_recorder = nullptr;
};

// Destruction probe.
class CountedNode : public KSNode {
public:
    // The flag is owned by the test and set to true when the node is destroyed, so the test can
    // see when the last reference is gone.
    explicit CountedNode(bool* destroyed) : m_destroyed(destroyed) {}
    ~CountedNode() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

} // namespace

TEST_F(InstantActions, CallFunctionsFireOnceInTheNextUpdateAndAreGone)
{
    int data = 5;
    // runAction returns the scheduled action, so the tag lands on the instance the manager holds.
    m_node->runAction(KSCallFunc::create(m_recorder, callfunc_selector(CallRecorder::plain)))->setTag(1);
    m_node->runAction(KSCallFuncN::create(m_recorder, callfuncN_selector(CallRecorder::withNode)));
    m_node->runAction(
        KSCallFuncND::create(m_recorder, callfuncND_selector(CallRecorder::withData), &data));
    // A call action with a null selector still completes and is removed, as tag 2 shows below, but
    // it records nothing.
    m_node->runAction(KSCallFunc::create(m_recorder, nullptr))->setTag(2);
    EXPECT_TRUE(m_recorder->log.empty());

    // Nothing fires at runAction time. The first manager update fires all four in the order they
    // were run; the null-selector action adds no entry.
    managerStep();
    EXPECT_THAT(m_recorder->log, ElementsAre("plain", "node", "data"));
    EXPECT_THAT(m_recorder->nodes, ElementsAre(m_node, m_node));
    EXPECT_THAT(m_recorder->datas, ElementsAre(&data));
    EXPECT_EQ(m_node->getActionByTag(1), nullptr);
    EXPECT_EQ(m_node->getActionByTag(2), nullptr);

    // The second update adds no entry, so each call action ran once and was dropped.
    managerStep();
    EXPECT_EQ(m_recorder->log.size(), 3u);
}

TEST_F(InstantActions, SelectorTargetIsHeldWhileTheActionLives)
{
    const uint32_t before = m_recorder->retainCount();
    KSCallFunc* action = KSCallFunc::create(m_recorder, callfunc_selector(CallRecorder::plain));
    // Creating the action retains the selector target once.
    EXPECT_EQ(m_recorder->retainCount(), before + 1);
    KSObject* copy = action->copy();
    // The copy retains the target again.
    EXPECT_EQ(m_recorder->retainCount(), before + 2);
    copy->release();
    // Draining the pool drops the autoreleased original. Together with the copy's release, the
    // target's count returns to where it started.
    KSPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(m_recorder->retainCount(), before);
}

TEST_F(InstantActions, ReverseAndCopyTable)
{
    m_node->setVisible(false);
    ManualRun show(KSShow::create(), m_node);
    // The node starts hidden, so becoming visible shows that the step applied the action.
    EXPECT_TRUE(show.step(0.0f));  // one step, whatever dt
    EXPECT_TRUE(m_node->isVisible());

    ManualRun hide(static_cast<KSShow*>(show.action)->reverse(), m_node);
    EXPECT_NE(dynamic_cast<KSHide*>(hide.action), nullptr);
    hide.step(5.0f);
    EXPECT_FALSE(m_node->isVisible());
    EXPECT_NE(dynamic_cast<KSShow*>(static_cast<KSHide*>(hide.action)->reverse()), nullptr);

    // A call-function action reverses to a copy calling the same function.
    KSCallFuncN* call = KSCallFuncN::create(m_recorder, callfuncN_selector(CallRecorder::withNode));
    ManualRun reversed(call->reverse(), m_node);
    reversed.step(0.0f);
    // The recorder's node list was empty before this, so one entry proves that the reversed copy
    // called the same withNode function with the target node.
    EXPECT_THAT(m_recorder->nodes, ElementsAre(m_node));

    // Copies keep the tag and have no target.
    KSMoveBy* move = KSMoveBy::create(1.0f, KSPoint(10, 0));
    move->setTag(7);
    // The original is started before copying, so the checks below show that the copy drops the
    // target and the progress state but keeps the tag and the duration.
    move->startWithTarget(m_node);
    KSAction* copy = static_cast<KSAction*>(move->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_NE(dynamic_cast<KSMoveBy*>(copy), nullptr);
    EXPECT_EQ(static_cast<KSMoveBy*>(copy)->getDuration(), 1.0f);
    EXPECT_FALSE(copy->isDone());
}

TEST_F(InstantActions, CallFunctionRemovingItsOwnTargetInsideASequence)
{
    bool destroyed = false;
    CountedNode* node = new CountedNode(&destroyed);
    // After autorelease and the pool pop below, the node is held only by its parent and by the
    // action manager.
    node->autorelease();
    m_parent->addChild(node);
    node->runAction(KSSequence::create(
        KSMoveBy::create(0.5f, KSPoint(30, 0)),
        KSCallFuncN::create(m_recorder, callfuncN_selector(CallRecorder::removeNode)),
        KSMoveBy::create(0.5f, KSPoint(0, 30)), nullptr));
    KSPoolManager::sharedPoolManager()->pop();  // only the parent and the manager hold it

    // The first move lasts 0.5 s, about 30 frames at 1/60 s, so the remove callback fires on a
    // frame shortly after that. The pool pop each frame lets the node's last reference drop once
    // the manager lets go. The 40-frame cap ends the loop if the node is never destroyed.
    for (int i = 0; i < 40 && !destroyed; ++i) {
        managerStep();
        KSPoolManager::sharedPoolManager()->pop();
    }
    EXPECT_THAT(m_recorder->log, ElementsAre("remove"));
    EXPECT_TRUE(destroyed);
    // Only the removed node left, so the parent keeps m_node.
    EXPECT_EQ(m_parent->getChildren()->count(), 1u);  // only m_node
}
