#pragma once

#include <string>

class LoginGeneration;

// Where the first network's client keeps its login: the microblog centre.
class SinaLoginStore {
public:
    virtual ~SinaLoginStore() = default;
    virtual std::string uid() const = 0;
    virtual std::string accessToken() const = 0;
    // The network's lifetime in seconds, as text ("" when none).
    virtual std::string expires() const = 0;
    // The name of the player's profile record ("" when none).
    virtual std::string nickName() const = 0;
    virtual void onLoginSuccess(const std::string& uid, const std::string& token, const std::string& expires) = 0;
    // Changed by every login and logout of the store.
    virtual const LoginGeneration& generation() const = 0;

    // The shared centre's store unless replaced.
    static SinaLoginStore* shared();
    // Installs a replacement (not owned); null restores the centre's.
    static void setShared(SinaLoginStore* store);
};

// The store of the shared centre, whichever it is at each call (token and
// expiry come from the centre's saved file, which it rewrites on every login
// and logout).
class CentreLoginStore : public SinaLoginStore {
public:
    std::string uid() const override;
    std::string accessToken() const override;
    std::string expires() const override;
    std::string nickName() const override;
    void onLoginSuccess(const std::string& uid, const std::string& token, const std::string& expires) override;
    const LoginGeneration& generation() const override;
};
