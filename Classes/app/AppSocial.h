#pragma once

class ScreenLoginObserver;

// Connects the microblog centre to the rest of the running game: the menu
// screens' account, the main menu's login offer and the shell's login
// answers. Installed by the application for its life.
class AppSocial {
public:
    static void install();
    static void uninstall();

    // The screens waiting for a login: the main menu (or whichever screen
    // opened the login dialog), level selection and the settings screen.
    static ScreenLoginObserver& mainSceneObserver();
    static ScreenLoginObserver& levelSelObserver();
    static ScreenLoginObserver& settingObserver();
};
