#pragma once

#include "base/KSAffineTransform.h"
#include "base/KSRect.h"
#include "nodes/KSNode.h"

// The free-gems hint hops 20 points up from where it rests. Stops it at the
// top of its hop and hides it; returns the world box its bubble (with its
// tail, the picture's top 70 of 160 rows) would then cover.
inline kestrel::KSRect holdFreeGemHintAtItsTop(kestrel::KSNode* hint)
{
    hint->stopAllActions();
    hint->setPosition(hint->getPosition() + kestrel::KSPoint(0, 20));
    hint->setVisible(false);
    const kestrel::KSSize size = hint->getContentSize();
    return kestrel::KSRectApplyAffineTransform(
        kestrel::KSRect(0, size.height * (1 - 70.0f / 160), size.width, size.height * 70.0f / 160),
        hint->nodeToWorldTransform());
}
