/*
 * Maps a design point to a view pixel: a window-sized node with a centred anchor is adapted like a
 * scene root, the point plus the side margin goes through that node's world transform, and the
 * result is scaled to frame pixels.
 */
#include "script/ScreenPoint.h"

#include "CPlatfromSizeAdapter.h"

#include "core/KSDirector.h"
#include "base/KSAffineTransform.h"
#include "nodes/KSNode.h"
#include "platform/KSEGLViewProtocol.h"

using namespace kestrel;

KSPoint ScreenPoint::designToView(float x, float y)
{
    KSDirector* director = KSDirector::sharedDirector();
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize win = director->getWinSize();
    // A stand-in for an adapted scene's root.
    KSNode* root = KSNode::create();
    root->ignoreAnchorPointForPosition(true);
    root->setAnchorPoint(KSPoint(0.5f, 0.5f));
    root->setContentSize(win);
    adapter->adaptLayer(root);
    const KSPoint world =
        KSPointApplyAffineTransform(KSPoint(x + adapter->sideMargin.width, y), root->nodeToWorldTransform());
    KSSize frame = win;
    if (auto* view = dynamic_cast<KSEGLViewProtocol*>(director->getOpenGLView()))
        frame = view->getFrameSize();
    // A zero-sized window would divide by zero, so the unscaled world point is returned instead.
    if (win.width <= 0.0f || win.height <= 0.0f)
        return world;
    // World y grows upward and view y downward: with a 960 x 640 window and a 1920 x 1280 frame,
    // world (100, 600) becomes (200, 80).
    return KSPoint(world.x * frame.width / win.width, (win.height - world.y) * frame.height / win.height);
}
