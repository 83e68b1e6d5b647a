#pragma once

#include <functional>

// The store as the theme lock sees it: one purchase of a product, answered
// later on the main thread with success or failure. The standard store is a
// local stand-in that grants every purchase through the platform queue; tests install
// their own.
class ThemeUnlockStore {
public:
    // The store product that opens the next level.
    static constexpr int kNextLevelProduct = 6;
    using Answer = std::function<void(bool bought)>;

    virtual ~ThemeUnlockStore() = default;

    static ThemeUnlockStore* shared();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(ThemeUnlockStore* store);

    virtual void purchase(int product, Answer answer);

    // What a completed purchase of the next level does: the next level is
    // raised and saved, the theme lock (if still open) closes and level
    // selection (if shown) opens the level's information.
    static void grantNextLevel(int level);
};
