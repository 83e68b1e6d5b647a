#pragma once

namespace kestrel {
class KSNode;
}
class LevelSel;
class SettingScene;

// The screens waiting for the microblog login and what each gets when it
// finishes: the first login's gems with their notice on whichever screen
// opened the login dialog (the centre's main-menu slot), level selection's
// own reward, the settings screen's account row. A screen left before the
// login finished gets nothing drawn; the gems still come.
class LoginWaiters {
public:
    static void waitOnScreen(kestrel::KSNode* screen);
    static void waitOnLevelSel(LevelSel* screen);
    static void waitOnSettings(SettingScene* screen);
    // Lets go of every screen (the application ends).
    static void forgetAll();
};
