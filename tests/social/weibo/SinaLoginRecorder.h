#pragma once

#include "weibo/SinaWeibo.h"

#include <string>
#include <vector>

// The login results a share client reports, in order.
struct SinaLoginRecorder : SinaDelegate {
    void sinaDidLogin(SinaWeibo&) override { events.push_back("login"); }
    void sinaLoginFail(SinaWeibo&) override { events.push_back("login fail"); }
    std::vector<std::string> events;
};
