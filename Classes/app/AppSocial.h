#pragma once

// Connects the microblog centre to the rest of the running game: the menu
// screens' account, the main menu's login offer and the shell's login
// answers. Installed by the application for its life.
class AppSocial {
public:
    static void install();
    static void uninstall();
};
