#pragma once

class GameHUD;
class LevelSel;

// Stand-ins for screen operations that are not built yet: each logs its name
// and does nothing.
class PendingScreens {
public:
    // Level selection's reward notice for rating the game.
    static void showRateReward(LevelSel* screen);
    // Level selection's life stars redrawn (mode 4: after activation).
    static void updateLifeStars(LevelSel* screen, int mode);
    // The battle HUD's pause with its pause menu.
    static void pauseGame(GameHUD* hud);
};
