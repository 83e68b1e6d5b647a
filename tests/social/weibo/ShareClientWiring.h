#pragma once

#include "weibo/AppUserDefaults.h"
#include "weibo/WeiboCenter.h"

#include <string>

// The shared centre is the test's, and user defaults are a file of its own,
// for the share screens' clients a test makes.
struct ShareClientWiring {
    ShareClientWiring(WeiboCenter* centre, const std::string& folder) : defaults(folder + "user_defaults.json")
    {
        WeiboCenter::setShared(centre);
        AppUserDefaults::setShared(&defaults);
    }
    ~ShareClientWiring()
    {
        AppUserDefaults::setShared(nullptr);
        WeiboCenter::setShared(nullptr);
    }
    AppUserDefaults defaults;
};
