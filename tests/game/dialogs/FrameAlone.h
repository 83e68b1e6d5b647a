#pragma once

#include "base/KSArray.h"
#include "nodes/KSNode.h"

#include <vector>

// The frame's own picture alone on screen while it lives: the frame's children
// and whatever the dialog draws above the frame are hidden, then shown again.
class FrameAlone {
public:
    explicit FrameAlone(kestrel::KSNode* frame)
    {
        hideAll(frame->getChildren(), nullptr);
        if (kestrel::KSNode* dialog = frame->getParent())
            hideAll(dialog->getChildren(), frame);
    }
    ~FrameAlone()
    {
        for (kestrel::KSNode* node : m_hidden)
            node->setVisible(true);
    }
    FrameAlone(const FrameAlone&) = delete;
    FrameAlone& operator=(const FrameAlone&) = delete;

private:
    // Every visible node of the list; with a frame given, only those drawn above it.
    void hideAll(kestrel::KSArray* nodes, kestrel::KSNode* frame)
    {
        kestrel::KSObject* child = nullptr;
        KS_ARRAY_FOREACH(nodes, child)
        {
            auto* node = static_cast<kestrel::KSNode*>(child);
            if (node == frame || !node->isVisible() || (frame && node->getZOrder() < frame->getZOrder()))
                continue;
            node->setVisible(false);
            m_hidden.push_back(node);
        }
    }

    std::vector<kestrel::KSNode*> m_hidden;
};
