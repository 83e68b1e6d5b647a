#pragma once

namespace kestrel {
class KSScene;
}

class GameHUD;
class LevelSel;

// Stand-ins for the screens that are not built yet: each logs its name and
// builds or does nothing, so the hub keeps its loading picture up.
class PendingScreens {
public:
    // Level selection's reward notice for rating the game.
    static void showRateReward(LevelSel* screen);
    // Level selection's life stars redrawn (mode 4: after activation).
    static void updateLifeStars(LevelSel* screen, int mode);
    // The battle HUD's pause with its pause menu.
    static void pauseGame(GameHUD* hud);

    static kestrel::KSScene* mainMenu();
    static kestrel::KSScene* levelSelection();
    static kestrel::KSScene* recommend();
    static kestrel::KSScene* help();
};
