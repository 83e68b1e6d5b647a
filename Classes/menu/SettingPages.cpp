// The settings screen's three pages, its account row and its confirmations.
#include "menu/SettingScene.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "menu/GetStoneDlg.h"
#include "menu/MenuKit.h"
#include "menu/PlayerProfile.h"
#include "platform/BridgeFunctions.h"
#include "platform/MenuServices.h"
#include "platform/MicroblogAccount.h"
#include "save/UsersData.h"

#include "actions/KSDelayTime.h"
#include "actions/KSMoveBy.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSSequence.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayer.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"

#include <memory>
#include <sstream>
#include <string>

using namespace kestrel;

namespace {

// The row tags run without a gap from kRowAvatarFrame (9000) to kRowInvite (9005), so
// refreshAccountRow can remove the whole row with one loop over that range.
constexpr int kRowFrom = 9001, kRowAvatar = 9002, kRowName = 9003, kRowUid = 9004, kRowAvatarFrame = 9000,
              kRowInvite = 9005;
// The profile name is cut to this many display columns before it is drawn.
constexpr int kNameColumns = 8;

// Each page starts hidden; showTab makes exactly one of them visible.
KSLayer* hiddenPage(KSNode* parent)
{
    KSLayer* page = KSLayer::create();
    page->setVisible(false);
    parent->addChild(page, 1);
    return page;
}

KSMenu* menuAtOrigin()
{
    KSMenu* menu = KSMenu::create();
    if (menu)
        menu->setPosition(KSPoint(0, 0));
    return menu;
}

} // namespace

// Builds the settings page: the sound and music switches, reset, connect and logout buttons, the
// account row, and, for someone who has never logged in, a bouncing free-gem hint.
void SettingScene::buildSettingsPage()
{
    m_settings = hiddenPage(this);
    if (KSSprite* back = MenuKit::sprite("option_setting_bg.png", 477, 305))
        m_settings->addChild(back);
    UsersData* user = DataModel::getModel()->usersData;
    KSMenu* menu = menuAtOrigin();
    if (!menu)
        return;
    m_settings->addChild(menu, 1);
    if (KSMenuItemSprite* sound = makeToggle(kSoundTag, "option_soundfx", user->soundFX, 356, 434))
        menu->addChild(sound);
    if (KSMenuItemSprite* music = makeToggle(kMusicTag, "option_bgmusic", user->bgMusic, 356, 282))
        menu->addChild(music);
    const SEL_MenuHandler handler = menu_selector(SettingScene::onButton);
    struct Plain {
        const char* normal;
        const char* pressed;
        const char* caption;
        int tag;
        float x, y;
    };
    // Connect and logout share the spot (668,282); refreshAccountRow shows only the one that fits
    // the login state.
    for (const Plain& b : {Plain{"btn_red_m.png", "btn_red_m_pressed.png", "option_setting_reset.png", kResetTag, 295, 138},
                           Plain{"btn_green_m.png", "btn_green_m_pressed.png", "option_setting_connect.png", kConnectTag, 668, 282},
                           Plain{"btn_green_m.png", "btn_green_m_pressed.png", "option_setting_unconnect.png", kLogoutTag, 668, 282}}) {
        KSMenuItemSprite* item = MenuKit::button(b.normal, b.pressed, b.caption, this, handler, b.tag, 1.0f);
        if (!item)
            continue;
        item->setPosition(MenuKit::at(b.x, b.y));
        menu->addChild(item);
        // Buttons are recorded by tag so that button(tag) can find them later.
        m_buttons[b.tag] = item;
    }
    m_connect = button(kConnectTag);
    m_logout = button(kLogoutTag);
    // The row is built before the hint check, so m_freeGemHint is still false on this first call
    // and no reward can be granted yet.
    refreshAccountRow();
    const bool loggedIn = MicroblogAccount::shared()->getLoginState() == 0;
    // The hint appears only for someone who is not logged in, has never logged in, and has a
    // connect button. Setting m_freeGemHint lets a later refreshAccountRow grant the login reward.
    if (!loggedIn && !user->hadLogin && m_connect) {
        m_freeGemHint = true;
        const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
        const KSSize connect = m_connect->getContentSize();
        if (KSSprite* hint = KSSprite::createWithSpriteFrameName("toweibo_freestone.png")) {
            // The hint sits near the connect button's top-right. With f = 1 and a button 200 wide,
            // x is the side margin plus 738.
            hint->setPosition(KSPoint(CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width +
                                          f * (connect.width / 2 + 638),
                                      f * (connect.height / 2 + 272)));
            m_settings->addChild(hint, 4, kHintTag);
            // The hint hops up and down twice in 0.4 seconds, rests for 2 seconds, and repeats
            // until it is removed.
            auto* hop = static_cast<KSActionInterval*>(KSSequence::create(
                KSMoveBy::create(0.1f, KSPoint(0, 20)), KSMoveBy::create(0.1f, KSPoint(0, -20)),
                KSMoveBy::create(0.1f, KSPoint(0, 20)), KSMoveBy::create(0.1f, KSPoint(0, -20)),
                KSDelayTime::create(2.0f), nullptr));
            hint->runAction(KSRepeatForever::create(hop));
        }
    }
}

// Rebuilds the account row from the current login state; buildSettingsPage and confirmLogout call
// it.
void SettingScene::refreshAccountRow()
{
    if (!m_settings)
        return;
    MicroblogAccount* account = MicroblogAccount::shared();
    const bool loggedIn = account->getLoginState() == 0;
    if (m_logout)
        m_logout->setVisible(loggedIn);
    if (m_connect)
        m_connect->setVisible(!loggedIn);
    // Every row piece is removed first, so repeated calls never stack copies.
    for (int tag = kRowAvatarFrame; tag <= kRowInvite; ++tag)
        m_settings->removeChildByTag(tag, true);
    if (!loggedIn) {
        if (KSSprite* invite = MenuKit::sprite("option_setting_weibo.png", 664, 429))
            m_settings->addChild(invite, 999, kRowInvite);
        return;
    }
    if (KSSprite* from = MenuKit::sprite("option_setting_from.png", 704, 412))
        m_settings->addChild(from, 999, kRowFrom);
    // The user id names files: digits only.
    const std::string uid = account->userId();
    const std::string folder = DataModel::getModel()->writablePath.getCString();
    const PlayerProfile profile(folder, uid);
    // An unsafe id never becomes a path; a missing or unloadable picture falls back to the
    // "UserHead.png" frame.
    KSSprite* avatar = profile.safe() ? KSSprite::create(profile.picturePath().c_str()) : nullptr;
    if (!avatar)
        avatar = KSSprite::createWithSpriteFrameName("UserHead.png");
    if (avatar) {
        avatar->setScale(1.25f);
        avatar->setPosition(MenuKit::at(592, 430));
        m_settings->addChild(avatar, 999, kRowAvatar);
        if (KSSprite* ring = MenuKit::sprite("option_setting_avatar.png", 592, 430))
            m_settings->addChild(ring, 999, kRowAvatarFrame);
        const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
        const KSPoint at = avatar->getPosition();
        const float width = avatar->getContentSize().width;
        std::string name;
        // A readable name is drawn left-anchored just right of the avatar and 15 units higher.
        // Without one, the raw uid is drawn centred at the avatar's right edge, in a larger size.
        if (profile.readName(account, kNameColumns, name)) {
            if (KSLabelTTF* label = KSLabelTTF::create(name.c_str(), "Arial", 28 * f)) {
                label->setAnchorPoint(KSPoint(0, 0.5f));
                label->setPosition(KSPoint(at.x + width - 5, at.y + 15));
                m_settings->addChild(label, 999, kRowName);
            }
        } else if (KSLabelTTF* label = KSLabelTTF::create(uid.c_str(), "Arial", 32 * f)) {
            label->setPosition(KSPoint(at.x + width, at.y));
            m_settings->addChild(label, 999, kRowUid);
        }
    }
    UsersData* user = DataModel::getModel()->usersData;
    // The reward is granted once. hadLogin is set before the diamonds are added, so a later
    // refresh finds it true. The hint is then taken away.
    if (m_freeGemHint && !user->hadLogin) {
        user->hadLogin = true;
        user->addDiamond(kLoginReward, true);
        if (GetStoneDlg* notice = GetStoneDlg::create()) {
            notice->setPicture(GetStoneDlg::kLoginPicture);
            m_settings->addChild(notice, 9998);
        }
        m_settings->removeChildByTag(kHintTag, true);
    }
}

void SettingScene::buildDataPage()
{
    m_data = hiddenPage(this);
    if (KSSprite* back = MenuKit::sprite("option_data_bg.png", 478, 300))
        m_data->addChild(back);
    UsersData* user = DataModel::getModel()->usersData;
    KSMenu* menu = menuAtOrigin();
    if (!menu)
        return;
    // The menu gets a tag so the data page's switches can be found by it.
    m_data->addChild(menu, 0, kDataMenuTag);
    if (KSMenuItemSprite* center = makeToggle(kGameCenterTag, "option_gamecenter", user->gameCenterOn, 288, 328))
        menu->addChild(center);
    // The cloud switch uses the same stem as the game-centre switch. toggleStem maps every tag
    // other than sound and music to that stem, so setToggle redraws it with matching images.
    if (KSMenuItemSprite* cloud = makeToggle(kCloudTag, "option_gamecenter", user->iCloudOpen, 288, 470))
        menu->addChild(cloud);
    const SEL_MenuHandler handler = menu_selector(SettingScene::onButton);
    m_leaderboard = MenuKit::button("btn_blue_m.png", "btn_blue_m_pressed.png", "option_data_chart.png", this,
                                    handler, kLeaderboardTag, 1.0f);
    m_achievements = MenuKit::button("btn_blue_m.png", "btn_blue_m_pressed.png", "option_data_arch.png", this,
                                     handler, kAchievementsTag, 1.0f);
    // The leaderboard button sits above the achievements button at x 244.
    for (auto [item, y] : {std::make_pair(m_leaderboard, 233.0f), std::make_pair(m_achievements, 141.0f)}) {
        if (!item)
            continue;
        item->setPosition(MenuKit::at(244, y));
        menu->addChild(item);
        m_buttons[item->getTag()] = item;
    }
    // The two buttons start dimmed and disabled when the game-centre switch is off.
    showGameCenterButtons(user->gameCenterOn);
    // The number font of definition -8, cells doubled for full-resolution art.
    Objects* font = DataModel::getModel()->getDefine(-8);
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    // Cells are doubled for HD art, so the atlas is cut into cells twice the defined size.
    const int cell = adapter->hdArt ? 2 : 1;
    struct Figure {
        int tag;
        float y;
        std::string text;
    };
    // Only the cup and mission figures are tagged, so writeFigures can update them; the three
    // figures tagged -1 stay as drawn. The cup figure reads like "12/" followed by kLevelCount.
    const Figure figures[] = {
        {kCupsLabelTag, 463, std::to_string(user->getGoldCupCount()) + "/" + std::to_string(kLevelCount)},
        {kMissionsLabelTag, 383, std::to_string(user->getAllMissionLevelCount()) + "/" + std::to_string(kLevelCount)},
        {-1, 302, std::to_string(user->getAllMoney())},
        {-1, 220, std::to_string(user->getKillMonsters())},
        {-1, 138, std::to_string(user->getClearObjects())},
    };
    for (const Figure& figure : figures) {
        // Without the font definition, no figures are drawn, and writeFigures later finds nothing
        // to update.
        if (!font)
            break;
        KSLabelAtlas* label =
            KSLabelAtlas::create(figure.text.c_str(), font->frameFormat.getCString(),
                                 static_cast<uint32_t>(font->size.width * cell),
                                 static_cast<uint32_t>(font->size.height * cell), '.');
        if (!label)
            continue;
        label->setAnchorPoint(KSPoint(1, 0.5f));
        label->setPosition(MenuKit::at(808, figure.y));
        m_data->addChild(label, 31, figure.tag);
    }
}

void SettingScene::buildAboutPage()
{
    m_about = hiddenPage(this);
    if (KSSprite* back = MenuKit::sprite("option_about_bg.png", 508, 298))
        m_about->addChild(back);
    const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    const std::string version = MenuServices::shared()->bundleVersion();
    if (KSLabelTTF* label = KSLabelTTF::create(version.c_str(), "Helvetica", 20 * f)) {
        label->setPosition(MenuKit::at(290, 385));
        label->setColor(ksColor3B{90, 50, 20});
        m_about->addChild(label, 1);
    }
    KSMenuItemSprite* classic = MenuKit::button("option_about_classic.png", "option_about_classic.png", nullptr,
                                                this, menu_selector(SettingScene::onButton), kClassicTag, 1.1f);
    if (classic) {
        classic->setPosition(MenuKit::at(786, 162));
        if (KSMenu* menu = KSMenu::create(classic, nullptr)) {
            menu->setPosition(KSPoint(0, 0));
            m_about->addChild(menu, 1);
        }
    }
}

// Shows the reset or logout confirmation as a full-screen shade. The shade uses the confirmation
// tag as both its z order and its tag, and is built only once. modalFlag is set first, so onButton
// and keyBackClicked ignore input while it is open.
void SettingScene::openConfirmation(int tag)
{
    DataModel::getModel()->modalFlag = true;
    // A shade built earlier is only shown again; hideConfirmation hides it rather than removing
    // it.
    if (KSNode* open = getChildByTag(tag)) {
        open->setVisible(true);
        return;
    }
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, 178}, design.width, design.height);
    if (!dim)
        return;
    addChild(dim, tag, tag);
    if (KSSprite* board = KSSprite::createWithSpriteFrameName("woodbg_notice.png")) {
        // Above the shade's own colour (children below zero draw under it),
        // first among the pieces' z 0.
        board->setPosition(KSPoint(design.width / 2, design.height / 2));
        dim->addChild(board, 0);
    }
    // Both confirmations share the layout and differ only in their text and confirm caption.
    const bool reset = tag == kResetConfirm;
    struct Piece {
        const char* frame;
        float x, y;
    };
    const Piece pieces[] = {
        {"option_reset_title.png", 480, 474},
        {reset ? "option_reset_text.png" : "option_logout_text.png", 478, 346},
        {"sepline_s.png", 480, 280},
        {"btn_blue_m.png", 346, 216},
        {reset ? "option_reset_btn.png" : "option_logout_btn.png", 346, 216},
        {"btn_green_m.png", 618, 216},
        {"btn_green_m_cancel.png", 618, 216},
    };
    // Each piece's index is both its z order and its tag. touchAt treats tag 3 (the blue button)
    // as confirm and tag 5 (the green button) as cancel, so reordering pieces changes which tap
    // does what.
    for (int i = 0; i < 7; ++i) {
        if (KSSprite* piece = MenuKit::sprite(pieces[i].frame, pieces[i].x, pieces[i].y))
            dim->addChild(piece, i, i);
    }
}

void SettingScene::hideConfirmation(int tag)
{
    // Clearing modalFlag before any confirm action lets the screen take input again once the shade
    // closes.
    DataModel::getModel()->modalFlag = false;
    if (KSNode* open = getChildByTag(tag))
        open->setVisible(false);
}
