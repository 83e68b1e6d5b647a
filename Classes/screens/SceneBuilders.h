#pragma once

namespace kestrel {
class KSScene;
}

// The screens the scene-change hub goes to, by screen type. Screens plug in
// their scene builder here; tests install recording ones.
class SceneBuilders {
public:
    enum Type { kMainMenu = 1, kBattle = 2, kLevelSelection = 3, kRecommend = 5, kHelp = 6, kLevelSelectionAgain = 8 };
    using Builder = kestrel::KSScene* (*)();

    // Null for a type the hub does not know.
    static Builder forType(int type);
    // Replaces the builder of a known type; null restores the default.
    static void set(int type, Builder builder);
};
