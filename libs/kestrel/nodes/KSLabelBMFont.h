#pragma once

namespace kestrel {

// The bitmap-font label module: only its configuration cache, which the
// director empties when it ends.
class KSLabelBMFont {
public:
    static void purgeCachedData();
    static void FNTConfigRemoveCache();
};

} // namespace kestrel
