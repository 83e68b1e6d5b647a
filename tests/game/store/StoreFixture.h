#pragma once

#include "../GameServicesEnvironment.h"

#include "data/DataModel.h"
#include "nodes/KSLabelProtocol.h"
#include "nodes/KSNode.h"
#include "platform/FilePlatformSettings.h"
#include "platform/GameCenterService.h"
#include "platform/OfferWallService.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformStateFile.h"
#include "platform/RecordingOverlayHost.h"
#include "platform/ShopInterface.h"
#include "platform/SimulatedStore.h"
#include "platform/StoreService.h"
#include "save/UsersData.h"

#include "platform/AudioFacade.h"

#include <memory>
#include <string>
#include <vector>

// A text node standing in for a price label.
class TextNode : public kestrel::KSNode, public kestrel::KSLabelProtocol {
public:
    static TextNode* create(const char* text)
    {
        auto* node = new TextNode();
        node->init();
        node->m_text = text;
        node->autorelease();
        return node;
    }
    void setString(const char* text) override { m_text = text; }
    const char* getString() override { return m_text.c_str(); }

private:
    std::string m_text;
};

// An owner dialog with the price page (tags 1111 → 2 → product) and a record
// of the follow-ups its interface ran.
class OwnerNode : public kestrel::KSNode {
public:
    static OwnerNode* create()
    {
        auto* owner = new OwnerNode();
        owner->init();
        owner->autorelease();
        kestrel::KSNode* page = kestrel::KSNode::create();
        kestrel::KSNode* panel = kestrel::KSNode::create();
        owner->addChild(page, 0, ShopInterface::kPricePageTag);
        page->addChild(panel, 0, ShopInterface::kPricePanelTag);
        for (int product = 1; product <= 4; ++product)
            panel->addChild(TextNode::create("$0.99"), 0, product);
        return owner;
    }
    std::string price(int product)
    {
        auto* label = dynamic_cast<TextNode*>(
            getChildByTag(ShopInterface::kPricePageTag)->getChildByTag(ShopInterface::kPricePanelTag)->getChildByTag(product));
        return label ? label->getString() : "";
    }
    // Makes the interface as a dialog does: a retained child with a follow-up.
    ShopInterface* attachShop()
    {
        ShopInterface* shop = ShopInterface::create(this);
        addChild(shop, 0, 2000);
        shop->setFollowUp([this](ShopInterface*, int product) { followUps.push_back(product); });
        return shop;
    }
    std::vector<int> followUps;
};

// A leaderboard service that does nothing: the save record's creation must
// not start a sign-in and a cloud sync of its own.
class QuietGameCenter : public GameCenterService {
public:
    void setICloudOn(bool) override {}
    void startGameCenter(bool) override {}
    bool isICloudOn() const override { return false; }
    bool isGameCenterOn() const override { return false; }
    bool isAuthenticated() const override { return false; }
};

// The stand-ins over a fresh writable folder, the game's save record, a
// recording overlay and replaceable settings.
class StandInTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        OverlayHost::setShared(&overlay);
        GameCenterService::setShared(&quietCenter);
        save = DataModel::getModel()->usersData;
    }
    void TearDown() override
    {
        StoreService::purge();
        OfferWallService::purge();
        DataModel::purgeModel();
        // A grant's sound starts the audio engine; its threads end with the test.
        KestrelAudio::platform::AudioFacade::end();
        GameCenterService::setShared(nullptr);
        PlatformSettings::setShared(nullptr);
        OverlayHost::setShared(nullptr);
        GameServicesTest::TearDown();
    }
    void useSettings(const std::string& json)
    {
        settings = std::make_unique<FilePlatformSettings>(json);
        PlatformSettings::setShared(settings.get());
    }
    // Runs what the queue holds now and what that posts in turn.
    void settle()
    {
        for (int i = 0; i < 10 && PlatformQueue::shared()->pump() > 0; ++i) {
        }
    }
    // The save as a new process reads it.
    UsersData* reloadedSave()
    {
        restartStore();
        UsersData* data = UsersData::create(DataModel::getModel()->mapConfig);
        data->load();
        return data;
    }

    RecordingOverlayHost overlay;
    QuietGameCenter quietCenter;
    std::unique_ptr<FilePlatformSettings> settings;
    UsersData* save = nullptr;
};

class StoreTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        useSettings(R"({"store": {"answerDelay": 0, "requestDelay": 0}})");
    }
    SimulatedStore* store() { return static_cast<SimulatedStore*>(StoreService::shared()); }
    // Views of a kind shown so far.
    int shownCount(const std::string& kind) const
    {
        int count = 0;
        for (const OverlayView& view : overlay.shownViews())
            count += view.kind == kind;
        return count;
    }
    int storeSheet() const
    {
        for (int handle : overlay.shownHandles())
            if (overlay.find(handle)->kind == "store")
                return handle;
        return 0;
    }
};
