#pragma once

namespace kestrel {
class KSNode;
}

// The prop counters on the shop's top bar: a one-digit label below 10, a
// two-digit label up to 99 and a fixed picture from 100 on.
class ShopCounter {
public:
    // The counter of a prop (shop order 0 to 4) showing count, added to
    // parent at z; null when its picture or font is missing.
    static kestrel::KSNode* create(kestrel::KSNode* parent, int order, int count, int z);
    // The counter after the count went from before to after: the same node
    // with a new text, a replacement (the old node removed), or the node
    // unchanged once it shows the picture.
    static kestrel::KSNode* update(kestrel::KSNode* counter, int order, int before, int after);
    // "BarCounter03.png" is shown from this count on.
    static constexpr int kPictureCount = 100;
};
