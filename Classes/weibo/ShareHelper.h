#pragma once

#include <memory>
#include <string>

class MicroblogAppLogin;
class SharingLibrary;
class SinaWeibo;

// Where the game's share and login buttons arrive (through the bridges
// shareToWeibo, loginWeibo and startSinaLogin): through the microblog
// program when it is installed, else through the game's own web login and
// compose screen (shares) or the microblog centre (logins). Main thread.
class ShareHelper {
public:
    static ShareHelper* getHelper();
    // Deletes the shared helper (its login views closed); a later
    // getHelper makes a new one.
    static void purge();
    // Points the bridges at the shared helper.
    static void installBridges();

    // Null: the running shell's library, else one of the helper's own.
    explicit ShareHelper(SharingLibrary* library = nullptr);
    ~ShareHelper();

    static std::string sendText(int kind);
    // Shares "game.jpg" of the writable folder with the kind's text.
    void postWeibo(int kind);
    void weiboLogin();
    // The web login of the first network, its code handed to the centre;
    // nothing while its page is open.
    void startSinaLogin();

    SharingLibrary* library();

private:
    // Given by the maker; null: the running shell's, else an own one.
    SharingLibrary* m_library;
    std::unique_ptr<SharingLibrary> m_ownLibrary;
    SharingLibrary* m_registeredWith = nullptr;
    // The web login's client, kept for the next login.
    std::unique_ptr<SinaWeibo> m_loginClient;
    // The stand-in program's answer to a login asked of it.
    std::unique_ptr<MicroblogAppLogin> m_appLogin;
};
