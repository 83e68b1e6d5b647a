/*
 * Checks KSNode geometry. It covers the local node-to-parent affine transform built from size,
 * anchor, position, scale, rotation and skew, its caching and inverse, the world chain and point
 * conversions, and the matrix visit leaves on the modelview stack for draw. It also covers the
 * per-node camera and touch conversion. Geometry and apply let a table set every property at once,
 * ProbeNode reads the protected dirty flags, and RecordingNode's draw captures the modelview
 * matrix.
 */
#include "SceneFixture.h"

#include "base/KSAffineTransform.h"
#include "core/KSCamera.h"
#include "core/KSTouch.h"
#include "nodes/KSNode.h"

#include <cmath>

using namespace kestrel;

namespace {

struct Geometry {
    KSSize size;
    KSPoint anchor;
    KSPoint position;
    float scaleX = 1, scaleY = 1;
    float rotationX = 0, rotationY = 0;
    float skewX = 0, skewY = 0;
    bool ignoreAnchor = false;
};

// Sets every field, defaults included, so each case is fully described by its Geometry.
void apply(KSNode* node, const Geometry& g)
{
    node->setContentSize(g.size);
    node->setAnchorPoint(g.anchor);
    node->setPosition(g.position);
    node->setScaleX(g.scaleX);
    node->setScaleY(g.scaleY);
    node->setRotationX(g.rotationX);
    node->setRotationY(g.rotationY);
    node->setSkewX(g.skewX);
    node->setSkewY(g.skewY);
    node->ignoreAnchorPointForPosition(g.ignoreAnchor);
}

// Compares each field within a tolerance, since the trigonometry for rotation and skew leaves
// rounding error.
void expectTransform(const KSAffineTransform& t, const KSAffineTransform& expected)
{
    EXPECT_NEAR(t.a, expected.a, 1e-5f);
    EXPECT_NEAR(t.b, expected.b, 1e-5f);
    EXPECT_NEAR(t.c, expected.c, 1e-5f);
    EXPECT_NEAR(t.d, expected.d, 1e-5f);
    EXPECT_NEAR(t.tx, expected.tx, 1e-4f);
    EXPECT_NEAR(t.ty, expected.ty, 1e-4f);
}

// Exposes the cache flags.
class ProbeNode : public KSNode {
public:
    bool transformDirty() const { return m_bTransformDirty; }
    bool inverseDirty() const { return m_bInverseDirty; }
};

} // namespace

using NodeTransform = SceneFixture;

TEST_F(NodeTransform, LocalTransformTable)
{
    // Fields are a, b, c, d, tx, ty, mapping (x, y) to (a x + c y + tx, b x + d y + ty). Centred
    // anchor: the anchor in points (50, 25) scaled by 2 comes off the position, 200 - 100 = 100
    // and 100 - 50 = 50. With ignoreAnchor the anchor is first added to the position, so 200 + 50
    // - 100 = 150. For skew Y 45, anchor (5, 5) maps to (5 + 95, 5 + 5 + 90) = (100, 100), the
    // position.
    struct Case {
        const char* name;
        Geometry geometry;
        KSAffineTransform expected;
    } cases[] = {
        {"plain position", {{0, 0}, {0, 0}, {5, 7}}, {1, 0, 0, 1, 5, 7}},
        {"centred anchor scaled", {{100, 50}, {0.5f, 0.5f}, {200, 100}, 2, 2}, {2, 0, 0, 2, 100, 50}},
        {"ignore anchor scaled",
         {{100, 50}, {0.5f, 0.5f}, {200, 100}, 2, 2, 0, 0, 0, 0, true},
         {2, 0, 0, 2, 150, 75}},
        {"ignore anchor unscaled",
         {{100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, 0, 0, 0, 0, true},
         {1, 0, 0, 1, 200, 100}},
        // Positive rotation is clockwise: local (1, 0) lands at (0, -1).
        {"rotation 90", {{0, 0}, {0, 0}, {10, 20}, 1, 1, 90, 90}, {0, -1, 1, 0, 10, 20}},
        // The anchor (5, 5) lands on the position.
        {"rotation 90 scaled about anchor",
         {{10, 10}, {0.5f, 0.5f}, {0, 0}, 2, 3, 90, 90},
         {0, -2, 3, 0, -15, 10}},
        {"rotation X only shears", {{0, 0}, {0, 0}, {0, 0}, 1, 1, 90, 0}, {1, 0, 1, 0, 0, 0}},
        {"skew X 45", {{10, 10}, {0, 0}, {0, 0}, 1, 1, 0, 0, 45, 0}, {1, 0, 1, 1, 0, 0}},
        // With skew the anchor is taken off after the skew, not folded in.
        {"skew Y 45 with anchor",
         {{10, 10}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, 0, 0, 45},
         {1, 1, 0, 1, 95, 90}},
    };
    // SCOPED_TRACE names the failing case; each case gets a new node so no cached transform
    // carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSNode* node = KSNode::create();
        apply(node, c.geometry);
        expectTransform(node->nodeToParentTransform(), c.expected);
    }
}

TEST_F(NodeTransform, RotationMapsLocalPointsClockwise)
{
    KSNode* node = KSNode::create();
    node->setPosition(KSPoint(10, 20));
    node->setRotation(90);
    // (1, 0) turned 90 degrees clockwise is (0, -1); adding the position (10, 20) gives (10, 19).
    const KSPoint p = KSPointApplyAffineTransform(KSPoint(1, 0), node->nodeToParentTransform());
    EXPECT_NEAR(p.x, 10.0f, 1e-6f);
    EXPECT_NEAR(p.y, 19.0f, 1e-6f);
}

TEST_F(NodeTransform, CachesUntilAGeometrySetterRuns)
{
    ProbeNode* node = new ProbeNode();
    node->setContentSize(KSSize(100, 50));
    node->setAnchorPoint(KSPoint(0.5f, 0.5f));
    // The anchor in points is the anchor times the content size: (0.5 * 100, 0.5 * 50) = (50, 25).
    EXPECT_TRUE(node->getAnchorPointInPoints().equals(KSPoint(50, 25)));
    // Asking for the inverse also builds the forward transform, so both flags come out clear.
    node->parentToNodeTransform();
    EXPECT_FALSE(node->transformDirty());
    EXPECT_FALSE(node->inverseDirty());

    // Within the float epsilon: nothing changes, not even the flags.
    node->setAnchorPoint(KSPoint(0.5f + 6e-8f, 0.5f - 6e-8f));
    node->setContentSize(KSSize(100, 50));
    node->ignoreAnchorPointForPosition(false);
    EXPECT_FALSE(node->transformDirty());
    // The anchor keeps its old value exactly, so a change within epsilon is dropped, not stored.
    EXPECT_EQ(node->getAnchorPoint().x, 0.5f);

    // A repeated position still marks both caches.
    node->setPosition(node->getPosition());
    EXPECT_TRUE(node->transformDirty());
    EXPECT_TRUE(node->inverseDirty());

    node->setContentSize(KSSize(10, 10));
    EXPECT_TRUE(node->getAnchorPointInPoints().equals(KSPoint(5, 5)));
    node->setPositionX(30);
    node->setPositionY(40);
    const KSAffineTransform inverse = node->parentToNodeTransform();
    // The anchor in points is now (5, 5), so the forward shift is (30 - 5, 40 - 5) = (25, 35) and
    // the inverse undoes it.
    expectTransform(inverse, {1, 0, 0, 1, -25, -35});
    // ProbeNode came from new, not create, so the test releases it itself.
    node->release();
}

TEST_F(NodeTransform, WorldTransformFollowsTheParentChain)
{
    KSNode* root = KSNode::create();
    root->setPosition(KSPoint(100, 0));
    root->setScale(2);
    KSNode* middle = KSNode::create();
    middle->setPosition(KSPoint(10, 10));
    middle->setRotation(90);
    KSNode* leaf = KSNode::create();
    leaf->setPosition(KSPoint(5, 0));
    leaf->setContentSize(KSSize(4, 2));
    root->addChild(middle);
    middle->addChild(leaf);

    // leaf (1, 0) -> middle (6, 0) -> root (10, 4) after the clockwise turn -> world (120, 8).
    const KSPoint world = KSPointApplyAffineTransform(KSPoint(1, 0), leaf->nodeToWorldTransform());
    EXPECT_NEAR(world.x, 120.0f, 1e-4f);
    EXPECT_NEAR(world.y, 8.0f, 1e-4f);

    // convertToNodeSpace inverts the same chain and brings the world point back to (1, 0).
    const KSPoint local = leaf->convertToNodeSpace(KSPoint(120, 8));
    EXPECT_NEAR(local.x, 1.0f, 1e-4f);
    EXPECT_NEAR(local.y, 0.0f, 1e-4f);

    // The parent-space box of the 4x2 leaf is not rotated by its own transform.
    EXPECT_TRUE(leaf->boundingBox().equals(KSRect(5, 0, 4, 2)));
    // middle has no content size, so its box is a zero-size rect at its position; neither its
    // rotation nor its child widens it.
    const KSRect turned = middle->boundingBox();
    EXPECT_TRUE(turned.equals(KSRect(10, 10, 0, 0)));
}

TEST_F(NodeTransform, VisitMultipliesTheChainOntoTheModelviewStack)
{
    RecordingNode* root = RecordingNode::create("root", nullptr);
    root->setPosition(KSPoint(100, 50));
    RecordingNode* child = RecordingNode::create("child", nullptr);
    child->setContentSize(KSSize(20, 10));
    child->setAnchorPoint(KSPoint(0.5f, 0.5f));
    child->setPosition(KSPoint(10, 10));
    child->setScale(2);
    child->setVertexZ(3);
    root->addChild(child);

    // The director's projection set-up leaves a camera on the modelview stack.
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    // Saved so the end of the test can confirm visit pops everything it pushes.
    const int depth = mxGLGetStack(MX_GL_MODELVIEW)->item_count;
    root->visit();

    mxMat4 expected;
    KSAffineTransformToGLMatrix(child->nodeToWorldTransform(), expected.mat);
    // vertexZ is not part of the affine transform, so the expected matrix gets it as its z
    // translation by hand.
    expected.mat[14] = 3;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(child->m_drawMatrix.mat[i], expected.mat[i], 1e-5f) << "index " << i;
    EXPECT_EQ(child->m_drawMatrix.mat[12], 90.0f);  // 100 + 10 - 10 * 2

    // Balanced push and pop: the top is the identity again.
    mxMat4 top;
    mxGLGetMatrix(MX_GL_MODELVIEW, &top);
    mxMat4 identity;
    mxMat4Identity(&identity);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(top.mat[i], identity.mat[i]);
    EXPECT_EQ(mxGLGetStack(MX_GL_MODELVIEW)->item_count, depth);
}

TEST_F(NodeTransform, CameraIsLocatedAboutTheAnchorAfterTheTransform)
{
    struct Case {
        KSPoint anchor;
    } cases[] = {{{0, 0}}, {{0.5f, 0.5f}}};
    // For anchor (0.5, 0.5) the expected x is 10 - 20 * 0.5 - 3 = -3 and y is -5; for anchor (0,
    // 0) x is 7 and y is 0.
    for (const Case& c : cases) {
        RecordingNode* node = RecordingNode::create("n", nullptr);
        node->setContentSize(KSSize(20, 10));
        node->setAnchorPoint(c.anchor);
        node->setPosition(KSPoint(10, 0));
        node->getCamera()->setEyeXYZ(3, 0, 1);
        node->getCamera()->setCenterXYZ(3, 0, 0);

        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        node->visit();
        // The look-at is a pure shift by (-3, 0, -1); the anchor shifts cancel.
        EXPECT_NEAR(node->m_drawMatrix.mat[12], 10 - 20 * c.anchor.x - 3, 1e-5f);
        EXPECT_NEAR(node->m_drawMatrix.mat[13], -10 * c.anchor.y, 1e-5f);
        EXPECT_NEAR(node->m_drawMatrix.mat[14], -1, 1e-5f);
    }
}

TEST_F(NodeTransform, TouchesConvertFromViewToNodeSpace)
{
    KSNode* node = KSNode::create();
    node->setPosition(KSPoint(50, 50));
    node->setScale(2);
    KSTouch* touch = new KSTouch();
    touch->setTouchInfo(0, 150, 40);  // view coordinates, origin top left
    const KSPoint local = node->convertTouchToNodeSpace(touch);
    // The expected local point is the GL point minus the position (50, 50), divided by the scale
    // 2.
    const KSPoint gl = m_director->convertToGL(KSPoint(150, 40));
    EXPECT_FLOAT_EQ(local.x, (gl.x - 50) / 2);
    EXPECT_FLOAT_EQ(local.y, (gl.y - 50) / 2);
    touch->release();
}
