#pragma once

#include <string>
#include <vector>

// The player's microblog account as the menu screens see it. The microblog
// centre plugs in here; until then a stand-in that is never logged in.
class MicroblogAccount {
public:
    virtual ~MicroblogAccount() = default;

    // The installed account (the stand-in unless replaced).
    static MicroblogAccount* shared();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(MicroblogAccount* account);

    // 0 when logged in, anything else when not.
    virtual int getLoginState() = 0;
    // Digits only; empty when not logged in.
    virtual std::string userId() = 0;
    virtual void logout() = 0;
    // The contents of a file in the writable folder; false when missing.
    virtual bool readFile(const std::string& path, std::string& contents);
};

class LocalMicroblogAccount : public MicroblogAccount {
public:
    int getLoginState() override { return loggedIn ? 0 : 1; }
    std::string userId() override { return loggedIn ? uid : ""; }
    void logout() override
    {
        loggedIn = false;
        ++logouts;
    }

    bool loggedIn = false;
    std::string uid;
    int logouts = 0;
};
