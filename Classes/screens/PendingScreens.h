#pragma once

namespace kestrel {
class KSScene;
}

class GameHUD;

// Stand-ins for the screens that are not built yet: each logs its name and
// builds or does nothing, so the hub keeps its loading picture up.
class PendingScreens {
public:
    // The battle HUD's pause with its pause menu.
    static void pauseGame(GameHUD* hud);

    static kestrel::KSScene* mainMenu();
    static kestrel::KSScene* recommend();
    static kestrel::KSScene* help();
};
