#include "nodes/KSLabelBMFont.h"

#include "base/KSDictionary.h"

namespace kestrel {

namespace {
// Font configurations by file; nothing in this build loads one.
KSDictionary* s_configurations = nullptr;
} // namespace

void KSLabelBMFont::purgeCachedData()
{
    FNTConfigRemoveCache();
}

void KSLabelBMFont::FNTConfigRemoveCache()
{
    if (!s_configurations)
        return;
    s_configurations->removeAllObjects();
    s_configurations->release();
    s_configurations = nullptr;
}

} // namespace kestrel
