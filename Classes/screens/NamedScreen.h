#pragma once

#include <string>

namespace kestrel {
class KSScene;
}

// A screen's root layer tells the scene's name (used by screen scripts and
// tests); a layer may change it as it goes, as the main menu does after its
// first-run comic.
class NamedScreen {
public:
    virtual ~NamedScreen() = default;
    virtual const char* screenName() const = 0;

    // The name of a scene: that of its first child that is a named screen,
    // "transition" while a transition runs, "none" without a scene and
    // "unnamed" when no child tells.
    static std::string of(kestrel::KSScene* scene);
};
