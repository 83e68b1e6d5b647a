#pragma once

#include "weibo/WeiboParsed.h"

#include <cstdint>
#include <memory>
#include <string>

// One answer of the client library, kept until the driver handles it.
struct WeiboTestCaseResult {
    static constexpr int kCompleted = 1;
    static constexpr int kFailed = 2;

    int state = kCompleted;
    int errorCode = 0;
    int subErrorCode = 0;
    std::string text;
    std::shared_ptr<WeiboParsed> parsed;  // none when no parser fits the option
    std::string userData;                 // the requested uid
    uint64_t session = 0;                 // the session the request was sent for
};
