/*
 * Checks a KSNode's child list. It covers the order visit draws in, by z and then by arrival, with
 * the parent drawn between negative and non-negative z. It also covers the pruning of invisible
 * subtrees, tags, user data, the retained user object, and the refusal of null or already-parented
 * children. RecordingNode logs each draw, and draws() picks those entries out of the full log.
 */
#include "SceneFixture.h"

#include "base/KSArray.h"
#include "nodes/KSNode.h"

#include <string>
#include <vector>

using namespace kestrel;
using ::testing::ElementsAre;

namespace {

// Keeps entries that start with "draw " and strips those five characters, leaving node names in
// draw order.
std::vector<std::string> draws(const std::vector<std::string>& log)
{
    std::vector<std::string> names;
    for (const std::string& entry : log) {
        if (entry.rfind("draw ", 0) == 0)
            names.push_back(entry.substr(5));
    }
    return names;
}

} // namespace

using NodeTree = SceneFixture;

TEST_F(NodeTree, VisitOrderByZThenArrival)
{
    std::vector<std::string> log;
    RecordingNode* parent = RecordingNode::create("P", &log);
    struct Child {
        const char* name;
        int z;
    } children[] = {{"a", 1}, {"b", -1}, {"c", 0}, {"d", -1}, {"e", 0}, {"f", -5}};
    std::vector<RecordingNode*> nodes;
    for (const Child& c : children) {
        nodes.push_back(RecordingNode::create(c.name, &log));
        parent->addChild(nodes.back(), c.z);
    }

    // Before the first visit the children stay in insertion order.
    EXPECT_EQ(parent->getChildren()->objectAtIndex(0), nodes[0]);

    // Visit sorts first: z -5, then -1 with b before d by arrival, then the parent, then z 0 (c,
    // e), then z 1.
    parent->visit();
    EXPECT_THAT(draws(log), ElementsAre("f", "b", "d", "P", "c", "e", "a"));

    // Reordering with an unchanged z moves the child behind its equal-z
    // siblings; a new child of equal z goes after those already drawn.
    log.clear();
    parent->reorderChild(nodes[2], 0);
    RecordingNode* late = RecordingNode::create("g", &log);
    parent->addChild(late, 0);
    parent->visit();
    EXPECT_THAT(draws(log), ElementsAre("f", "b", "d", "P", "e", "c", "g", "a"));

    // setZOrder goes through the parent.
    log.clear();
    late->setZOrder(-1);
    // g now has z -1 and, as the latest arrival at that z, draws after b and d but before the
    // parent.
    parent->visit();
    EXPECT_THAT(draws(log), ElementsAre("f", "b", "d", "g", "P", "e", "c", "a"));
}

TEST_F(NodeTree, InvisibleSubtreeIsNeitherDrawnNorVisited)
{
    std::vector<std::string> log;
    RecordingNode* parent = RecordingNode::create("P", &log);
    RecordingNode* hidden = RecordingNode::create("h", &log);
    hidden->addChild(RecordingNode::create("h1", &log));
    parent->addChild(hidden);
    parent->addChild(RecordingNode::create("v", &log));

    hidden->setVisible(false);
    parent->visit();
    // Neither h nor its child h1 is drawn while h is invisible.
    EXPECT_THAT(draws(log), ElementsAre("P", "v"));

    log.clear();
    hidden->setVisible(true);
    parent->visit();
    // Children are drawn depth-first: h, then its child h1, then the next sibling v.
    EXPECT_THAT(draws(log), ElementsAre("P", "h", "h1", "v"));
}

TEST_F(NodeTree, TagsUserDataAndUserObject)
{
    KSNode* parent = KSNode::create();
    EXPECT_EQ(parent->getChildByTag(3), nullptr);

    KSNode* untagged = KSNode::create();
    KSNode* tagged = KSNode::create();
    tagged->setTag(99);  // replaced by the tag given to addChild
    parent->addChild(untagged);
    parent->addChild(tagged, 0, 3);
    EXPECT_EQ(parent->getChildByTag(3), tagged);
    // Tag -1 finds the child added without a tag.
    EXPECT_EQ(parent->getChildByTag(-1), untagged);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    int data = 0;
    tagged->setUserData(&data);
    EXPECT_EQ(tagged->getUserData(), &data);

    KSObject* object = new KSObject();
    tagged->setUserObject(object);
    // The node retains its user object: 1 from new plus 1; clearing it gives that retain back.
    EXPECT_EQ(object->retainCount(), 2u);
    tagged->setUserObject(nullptr);
    EXPECT_EQ(object->retainCount(), 1u);
    tagged->setUserObject(object);

    parent->removeChildByTag(3);
    parent->removeChildByTag(42);  // nobody has it
    // Only the untagged child is left.
    EXPECT_EQ(parent->getChildren()->count(), 1u);
    KSPoolManager::sharedPoolManager()->pop();  // the removed child goes
    // Back to 1 means freeing the removed child released its user object.
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
}

TEST_F(NodeTree, ChildWithAParentOrNullIsRefused)
{
    KSNode* first = KSNode::create();
    KSNode* second = KSNode::create();
    KSNode* child = KSNode::create();
    first->addChild(child);
    // child already has a parent, so second refuses it, and it refuses null as well; second never
    // even gets a children array.
    second->addChild(child);
    second->addChild(nullptr);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildren(), nullptr);
    EXPECT_EQ(child->retainCount(), 2u);  // its pool entry and the first parent
}
