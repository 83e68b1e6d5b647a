#pragma once

#include "platform/SharingResponse.h"

#include <string>

// The microblog network's sharing library: the game issues requests (a
// login or a share through the installed microblog program) and their
// answers come back as addresses opened in the game.
class SharingLibrary {
public:
    virtual ~SharingLibrary() = default;

    virtual void registerApp(const std::string& appKey) = 0;
    // Records a request; returns the state value its answer must carry.
    virtual std::string issueRequest(SharingResponse::Kind kind) = 0;
    // Reads an answer address and hands the answer to the delegate; false
    // when the address is not an answer to a request the game issued.
    virtual bool handleOpenURL(const std::string& url, SharingDelegate* delegate) = 0;

    // Whether the microblog program is on the device.
    virtual bool isAppInstalled() const { return false; }
    virtual void setDebugMode(bool /*on*/) {}
    // A share through the microblog program: the text and the picture's
    // bytes. Returns the state value its answer must carry.
    virtual std::string sendMessage(const std::string& /*text*/, const std::string& /*image*/)
    {
        return issueRequest(SharingResponse::kSendMessage);
    }
};
