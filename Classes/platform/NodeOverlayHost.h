#pragma once

#include "platform/RecordingOverlayHost.h"

#include <map>

namespace kestrel {
class KSNode;
}
class OverlayLayer;

// Draws each shown view as an OverlayLayer on the director's notification
// node, above every scene and transition, in the game's dialog style. Keeps
// the record of its base.
class NodeOverlayHost : public RecordingOverlayHost {
public:
    NodeOverlayHost();
    ~NodeOverlayHost() override;

    // The layer of a shown view, or null.
    OverlayLayer* layerOf(int handle) const;
    kestrel::KSNode* root() const { return m_root; }

protected:
    void viewShown(int handle, const OverlayView& view) override;
    void viewClosed(int handle) override;
    void viewUpdated(int handle, const OverlayView& view) override;

private:
    void attachRoot();

    kestrel::KSNode* m_root = nullptr;
    std::map<int, OverlayLayer*> m_layers;
};
