#pragma once

class GameHUD;

// Stand-ins for screen operations that are not built yet: each logs its name
// and does nothing.
class PendingScreens {
public:
    // The battle HUD's pause with its pause menu.
    static void pauseGame(GameHUD* hud);
};
