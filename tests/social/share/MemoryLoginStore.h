/*
 * Keeps one login in memory for tests, which set its public fields directly and read them back.
 * onLoginSuccess replaces the uid, token and expiry, counts the login and advances the login
 * generation.
 */
#pragma once

#include "weibo/LoginGeneration.h"
#include "weibo/SinaLoginStore.h"

#include <string>

// A login kept in memory in place of the microblog centre.
class MemoryLoginStore : public SinaLoginStore {
public:
    std::string uid() const override { return savedUid; }
    std::string accessToken() const override { return savedToken; }
    std::string expires() const override { return savedExpires; }
    std::string nickName() const override { return profileName; }
    void onLoginSuccess(const std::string& uid, const std::string& token, const std::string& expires) override
    {
        // The centre fetches the new account's profile later.
        if (uid != savedUid)
            profileName.clear();
        // The name is cleared only when the uid changes, so a new login for the same account keeps
        // the name.
        savedUid = uid;
        savedToken = token;
        savedExpires = expires;
        ++logins;
        // Each login advances the generation once, including a repeated login for the same uid.
        generations.loggedIn();
    }
    const LoginGeneration& generation() const override { return generations; }

    std::string savedUid;
    std::string savedToken;
    std::string savedExpires;
    std::string profileName;
    int logins = 0;
    LoginGeneration generations;
};
