/*
 * Shared setup for the menu screen tests. RecordingBridge stores interstitial requests, downloads
 * and opened URLs instead of performing them. MenuTest installs that bridge, local menu services
 * and a local microblog account as the shared instances. SetUp also loads settings naming a
 * content server, so the screens can build URLs. TearDown clears the shared pointers after the
 * base teardown, so nothing still points at the fixture's members once it is gone.
 */
#pragma once

#include "../ScreenTestBase.h"

#include "platform/MenuServices.h"
#include "platform/MicroblogAccount.h"
#include "platform/PlatformBridge.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"

#include <string>
#include <vector>

// Platform calls made by the screens.
class RecordingBridge : public PlatformBridge {
public:
    void showInterstitial(AdPlacement placement) override { ads.push_back(placement); }
    // Each pair is (url, destination path), kept in call order.
    void download(const std::string& url, const std::string& path) override { downloads.push_back({url, path}); }
    void openUrl(const std::string& url) override { opened.push_back(url); }

    std::vector<AdPlacement> ads;
    std::vector<std::pair<std::string, std::string>> downloads;
    std::vector<std::string> opened;
};

// Menu screens over the generated art with recording platform services and
// a content server address.
class MenuTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        kestrel::KSSettings::shared()->loadText(R"({"contentServer": "https://content.example"})");
        PlatformBridge::setShared(&bridge);
        MenuServices::setShared(&services);
        MicroblogAccount::setShared(&account);
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        PlatformBridge::setShared(nullptr);
        MenuServices::setShared(nullptr);
        MicroblogAccount::setShared(nullptr);
    }

    UsersData* user() const { return model->usersData; }
    // The save as a new process reads it.
    UsersData* reloadedUser()
    {
        // Reloads the store before reading, so the returned user shows what was saved rather than
        // the live object's state.
        restartStore();
        UsersData* fresh = UsersData::create(nullptr);
        fresh->load();
        return fresh;
    }

    RecordingBridge bridge;
    LocalMenuServices services;
    LocalMicroblogAccount account;
};
