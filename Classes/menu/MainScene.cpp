/*
 * Runs the front page layer. On a first start, init plays a comic whose timed action sequences
 * call comicCue for sounds and comicFinished to allow a touch; that touch saves the seen flag and
 * builds the front page. Touches reach the layer as a targeted delegate: began claims only presses
 * on the start button's backing, and ended starts the game or the login offer. DataModel's
 * modalFlag is set while the news popup is open and is checked before buttons and touches, so
 * closeNews must clear it. File statics keep the login offer builder and the last news fetch time
 * for every instance.
 */
#include "menu/MainScene.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/GetStoneDlg.h"
#include "menu/HelpScene.h"
#include "menu/MenuKit.h"
#include "menu/SettingScene.h"
#include "platform/MicroblogAccount.h"
#include "platform/PlatformHooks.h"
#include "save/UsersData.h"
#include "screens/Loading.h"

#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeTo.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSShow.h"
#include "actions/KSSpawn.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "core/KSTime.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionSlideInB.h"
#include "nodes/KSTransitionSlideInT.h"
#include "platform/KSLog.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTexture2D.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace kestrel;

namespace {

// Comic panels 0..7 and the backdrop 8, removed together when the comic ends.
constexpr int kComicTags = 9;
constexpr int kComicBackdropTag = 8;
// The second snowflake's tag in the batch, so startSecondSnow can find it after its delay.
constexpr int kSecondSnowTag = 10;
constexpr int kSelectSound = 13;
constexpr int kTouchPriority = INT_MIN + 1;
// Sound of each comic cue, by the step it reaches (2..6).
const int kCueSounds[] = {47, 48, 51, 49, 50};

// When the news picture was last fetched in this process; 0 never.
double g_lastNewsDownload = 0.0;
// Null until setLoginOfferBuilder is called; startGame then skips the offer and goes straight to
// loading.
MainScene::LoginOfferBuilder g_loginOffer = nullptr;

// Wall-clock seconds with a microsecond fraction: tv_sec 100 and tv_usec 250000 give 100.25.
double nowSeconds()
{
    KSTimeVal now{};
    KSTime::getTimeOfDay(&now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

// Moves to a design position and scales over the same duration in parallel, for the comic panels'
// pop and fly moves.
KSFiniteTimeAction* moveScale(float seconds, float x, float y, float scale)
{
    return KSSpawn::create(KSMoveTo::create(seconds, MenuKit::at(x, y)), KSScaleTo::create(seconds, scale), nullptr);
}

// A fresh picture that the decoder accepts; a damaged one is deleted so
// that it is fetched again.
KSSprite* loadNewsPicture(const std::string& path)
{
    // Opening the file first separates a missing picture (null, nothing logged) from one that
    // exists but fails to decode.
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return nullptr;
    probe.close();
    KSSprite* picture = KSSprite::create(path.c_str());
    if (!picture) {
        KSLog("news picture %s does not decode: removed", path.c_str());
        // Deleting it leaves picture null in openNews, which forces a new download on that open.
        std::remove(path.c_str());
    }
    return picture;
}

// A snowflake's endless flight across the front page.
KSAction* snowDrift()
{
    // One 10 s cycle. For 1.3 s it moves to x -127 while growing to 2.2 and fading in. For 8.7 s
    // it crosses to x 802 while shrinking to 0.2. It then jumps back at once to x -303, scale 2.6
    // and opacity 0. buildFrontPage gives each flake that same state, so the loop shows no jump.
    auto* flight = static_cast<KSActionInterval*>(KSSequence::create(
        KSSpawn::create(KSMoveTo::create(1.3f, MenuKit::at(-127, 329)), KSScaleTo::create(1.3f, 2.2f),
                        KSFadeTo::create(1.3f, 255), nullptr),
        KSSpawn::create(KSMoveTo::create(8.7f, MenuKit::at(802, 342)), KSScaleTo::create(8.7f, 0.2f), nullptr),
        KSSpawn::create(KSMoveTo::create(0, MenuKit::at(-303, 323)), KSScaleTo::create(0, 2.6f),
                        KSFadeTo::create(0, 0), nullptr),
        nullptr));
    return KSRepeatForever::create(flight);
}

} // namespace

KSScene* MainScene::scene()
{
    return MenuKit::sceneWith(create());
}

MainScene* MainScene::create()
{
    return MenuKit::initialised(new MainScene());
}

MainScene::~MainScene() = default;

void MainScene::setLoginOfferBuilder(LoginOfferBuilder builder)
{
    g_loginOffer = builder;
}

void MainScene::resetNewsClock()
{
    // The next openNews then downloads even when a picture is on disk.
    g_lastNewsDownload = 0.0;
}

bool MainScene::init()
{
    if (!ShieldLayer::init())
        return false;
    setKeypadEnabled(true);
    KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers = 0;
    // Frames must be cached before buildFrontPage and MenuKit::sprite look them up by name.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    // With a null batch the front page sprites are still created but added nowhere; see inBatch in
    // buildFrontPage.
    m_batch = KSSpriteBatchNode::create(kTexture, 6);
    if (m_batch)
        addChild(m_batch);
    setTouchEnabled(true);
    // openFirstTime stays true until endComic clears and saves it, so the comic replays until it
    // is finished and touched once.
    if (!DataModel::getModel()->usersData->openFirstTime)
        buildFrontPage();
    else
        buildComic();
    return true;
}

void MainScene::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void MainScene::buildComic()
{
    // Set first so touches and onEnterTransitionDidFinish treat the screen as the comic; the news
    // popup is not opened over it.
    m_comicOnScreen = true;
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kComicSheet);
    DataModel* model = DataModel::getModel();
    model->playMusic(kComicMusic, 1);
    // Each cue() below raises this in time order, to 2 at 2.2 s, 3 at 4.6 s, 4 at 6.8 s, 5 at 8.5
    // s and 6 at 11.6 s.
    m_comicStep = 1;
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    if (KSLayerColor* backdrop = KSLayerColor::create(ksColor4B{58, 143, 216, 255}, design.width, design.height))
        addChild(backdrop, 0, kComicBackdropTag);
    // A missing frame gives null, and that panel's whole animation, cue included, is skipped, so
    // later cues play earlier sounds.
    auto panel = [this](const char* frame, float x, float y, int z, int tag) {
        KSSprite* picture = MenuKit::sprite(frame, x, y);
        if (picture)
            addChild(picture, z, tag);
        return picture;
    };
    auto cue = [this] { return KSCallFunc::create(this, callfunc_selector(MainScene::comicCue)); };
    // Hides the panel now and returns the wait that opens its sequence, so it appears only when
    // the following KSShow runs.
    auto hiddenUntil = [](KSSprite* picture, float delay) {
        picture->setVisible(false);
        return KSDelayTime::create(delay);
    };

    if (KSSprite* p = panel("comic_1.png", 318, 460, 2, 0)) {
        p->setScale(0.1f);
        p->runAction(KSSequence::create(KSScaleTo::create(0.1f, 1.2f), KSScaleTo::create(0.1f, 1.0f), nullptr));
    }
    model->playEffect(46);
    // Slides in from x 1157 to 677, then settles back to 717 in a 0.1 s bounce.
    if (KSSprite* p = panel("comic_2.png", 1157, 488, 2, 1))
        p->runAction(KSSequence::create(hiddenUntil(p, 2.2f), KSShow::create(), cue(),
                                        KSMoveTo::create(0.1f, MenuKit::at(677, 488)),
                                        KSMoveTo::create(0.1f, MenuKit::at(717, 488)), nullptr));
    if (KSSprite* p = panel("comic_3.png", 692, 468, 2, 2)) {
        p->setScale(0.2f);
        p->runAction(KSSequence::create(hiddenUntil(p, 2.4f), KSShow::create(), moveScale(0.1f, 592, 552, 1.2f),
                                        moveScale(0.1f, 607, 536, 1.0f), nullptr));
    }
    if (KSSprite* p = panel("comic_4.png", 234, 178, 2, 3)) {
        p->setScale(0.8f);
        p->setOpacity(0);
        p->runAction(KSSequence::create(
            hiddenUntil(p, 4.6f), KSShow::create(), cue(),
            KSSpawn::create(KSScaleTo::create(0.4f, 1.0f), KSFadeTo::create(0.4f, 255), nullptr), nullptr));
    }
    if (KSSprite* p = panel("comic_5.png", 666, 210, 1, 4))
        p->runAction(KSSequence::create(hiddenUntil(p, 6.8f), KSShow::create(), cue(), nullptr));
    // Appears with panel 5 at 6.8 s, fills the centre for 1.3 s, then flies up to y 882 growing to
    // 3.8; its cue fires at 6.8 + 0.1 + 1.3 + 0.1 + 0.2 = 8.5 s.
    if (KSSprite* p = panel("comic_cover.png", 605, 248, 1, 6)) {
        p->setScale(0.65f);
        p->runAction(KSSequence::create(hiddenUntil(p, 6.8f), KSShow::create(), moveScale(0.1f, 480, 320, 1.0f),
                                        KSDelayTime::create(1.3f), moveScale(0.1f, 489, 293, 0.88f),
                                        moveScale(0.2f, 476, 882, 3.8f), cue(), nullptr));
    }
    if (KSSprite* p = panel("comic_6.png", 1179, 329, 2, 5))
        p->runAction(KSSequence::create(hiddenUntil(p, 11.6f), KSShow::create(), cue(),
                                        KSMoveTo::create(0.1f, MenuKit::at(439, 329)),
                                        KSMoveTo::create(0.1f, MenuKit::at(479, 329)), nullptr));
    // The start panel, tag 7, ends the comic at kComicLength; if its frame is missing, the layer
    // runs the same delay itself so the comic can still end.
    if (KSSprite* p = panel("comic_start.png", 479, 31, 2, 7))
        p->runAction(KSSequence::create(hiddenUntil(p, kComicLength), KSShow::create(),
                                        KSCallFunc::create(this, callfunc_selector(MainScene::comicFinished)),
                                        nullptr));
    else
        runAction(KSSequence::create(KSDelayTime::create(kComicLength),
                                     KSCallFunc::create(this, callfunc_selector(MainScene::comicFinished)),
                                     nullptr));
}

void MainScene::comicCue()
{
    // Steps 2..6 pick kCueSounds entries 0..4; the bounds check keeps any further cue silent.
    ++m_comicStep;
    const int index = m_comicStep - 2;
    if (index >= 0 && index < static_cast<int>(sizeof(kCueSounds) / sizeof(kCueSounds[0])))
        DataModel::getModel()->playEffect(kCueSounds[index]);
}

void MainScene::comicFinished()
{
    // From now a touch ends the comic; before this, ksTouchEnded ignores touches on the comic.
    m_comicDone = true;
    // Blinks the start panel between opacity 128 and 255, a 0.6 s cycle, until endComic removes
    // it.
    if (KSNode* start = getChildByTag(7))
        start->runAction(KSRepeatForever::create(static_cast<KSActionInterval*>(
            KSSequence::create(KSFadeTo::create(0.3f, 128), KSFadeTo::create(0.3f, 255), nullptr))));
}

void MainScene::endComic()
{
    UsersData* user = DataModel::getModel()->usersData;
    user->setOpenFirstTime(false);
    // The setter alone never reaches the store: without this save the comic
    // would play again on the next start.
    user->save();
    // Tags 0..8 cover the eight panels and the backdrop.
    for (int tag = 0; tag < kComicTags; ++tag)
        removeChildByTag(tag, true);
    m_comicOnScreen = false;
    DataModel::getModel()->playMusic(kComicMusic, 2);
    buildFrontPage();
}

void MainScene::buildFrontPage()
{
    m_comicOnScreen = false;
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    const float f = adapter->artFactor();
    // Adds to the batch only when both exist and returns the sprite either way, so callers
    // null-check the sprite, not the batch.
    auto inBatch = [this](KSSprite* picture, int z = 0, int tag = -1) {
        if (picture && m_batch)
            m_batch->addChild(picture, z, tag);
        return picture;
    };
    if (KSSprite* back = inBatch(KSSprite::createWithSpriteFrameName("front_bg.png")))
        back->setPosition(KSPoint(design.width / 2, design.height / 2));
    // Tagged so ksTouchBegan tests presses against the backing's box rather than the pulsing
    // button's.
    inBatch(MenuKit::sprite("front_go_bg.png", 532, 191), 0, kGoBackingTag);
    m_goButton = inBatch(MenuKit::sprite("front_go_btn.png", 532, 191));
    if (m_goButton) {
        // One 3 s cycle: a squash and stretch over 0.5 s, then 2.5 s at rest.
        auto* pulse = static_cast<KSActionInterval*>(KSSequence::create(
            KSScaleTo::create(0.2f, 1.2f, 1.0f), KSScaleTo::create(0.1f, 1.2f), KSScaleTo::create(0.1f, 0.8f, 1.2f),
            KSScaleTo::create(0.1f, 1.0f), KSDelayTime::create(2.5f), nullptr));
        m_goButton->runAction(KSRepeatForever::create(pulse));
    }
    if (KSSprite* corner = inBatch(KSSprite::createWithSpriteFrameName("front_news_bg.png"))) {
        corner->setAnchorPoint(KSPoint(1, 1));
        corner->setPosition(KSPoint(design.width, design.height));
    }
    const SEL_MenuHandler handler = menu_selector(MainScene::onButton);
    KSMenu* menu = KSMenu::create();
    if (menu) {
        menu->setPosition(KSPoint(0, 0));
        struct Button {
            const char* normal;
            const char* pressed;
            int tag;
            KSPoint at;
        };
        const Button buttons[] = {
            {"front_help_normal.png", "front_help_pressed.png", kHelpTag, MenuKit::at(750, 117)},
            {"front_setting_normal.png", "front_setting_pressed.png", kSettingsTag, MenuKit::at(207, 117)},
            {"front_news_normal.png", "front_news_pressed.png", kNewsButtonTag,
             KSPoint(design.width - 50 * f, design.height - 50 * f)},
        };
        for (const Button& b : buttons) {
            if (KSMenuItemSprite* item = MenuKit::button(b.normal, b.pressed, nullptr, this, handler, b.tag, 1.0f)) {
                item->setPosition(b.at);
                menu->addChild(item);
            }
        }
        addChild(menu, 3, kMenuTag);
    }
    // The second flake waits 2 s hidden before starting its own drift, so it runs 2 s behind the
    // first in the 10 s cycle.
    for (int i = 0; i < 2; ++i) {
        KSSprite* snow = inBatch(MenuKit::sprite("front_snow.png", -303, 323), 4, i == 1 ? kSecondSnowTag : -1);
        if (!snow)
            continue;
        snow->setOpacity(0);
        snow->setScale(2.6f);
        if (i == 0) {
            snow->runAction(snowDrift());
        } else {
            snow->setVisible(false);
            snow->runAction(KSSequence::create(KSDelayTime::create(2.0f), KSShow::create(),
                                               KSCallFunc::create(this, callfunc_selector(MainScene::startSecondSnow)),
                                               nullptr));
        }
    }
    DataModel::getModel()->playMusic(kMenuMusic, 1);
}

void MainScene::startSecondSnow()
{
    if (KSNode* snow = m_batch ? m_batch->getChildByTag(kSecondSnowTag) : nullptr)
        snow->runAction(snowDrift());
}

void MainScene::onEnterTransitionDidFinish()
{
    ShieldLayer::onEnterTransitionDidFinish();
    DataModel* model = DataModel::getModel();
    // Missing or non-numeric values parse as 0: NEWS_AUTO_SHOW 0 turns the popup off, and
    // NEWS_SHOW_TIMES 0 means it never shows.
    const int autoShow = std::atoi(getOnlineConfigString("NEWS_AUTO_SHOW").getCString());
    const int showTimes = std::atoi(getOnlineConfigString("NEWS_SHOW_TIMES").getCString());
    // With NEWS_SHOW_TIMES 3 the popup opens while the counter is 0, 1 or 2, and stops once it
    // reaches 3.
    if (!m_comicOnScreen && autoShow != 0 && model->usersData->curMainSceneNewsTimes < showTimes) {
        ++model->usersData->curMainSceneNewsTimes;
        openNews();
        // Set after openNews; it blocks the other buttons and the start button until closeNews
        // clears it.
        model->modalFlag = true;
    }
    if (model->interstitialDue)
        showMainSceneAd();
}

void MainScene::onExit()
{
    // m_batch and m_goButton point into the removed children, so they are nulled before anything
    // reaches them again.
    removeAllChildrenWithCleanup(true);
    m_batch = nullptr;
    m_goButton = nullptr;
    ShieldLayer::onExit();
}

bool MainScene::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    // While a popup is modal, returning false leaves the touch to other handlers such as the
    // popup's menus.
    if (DataModel::getModel()->modalFlag)
        return false;
    m_lastTouch = convertTouchToNodeSpace(touch);
    // On the comic every touch is claimed so ksTouchEnded can end it once m_comicDone is set.
    if (m_comicOnScreen)
        return true;
    m_dragX = 0;
    KSNode* backing = m_batch ? m_batch->getChildByTag(kGoBackingTag) : nullptr;
    if (!backing || !backing->boundingBox().containsPoint(m_lastTouch))
        return false;
    if (m_goButton)
        m_goButton->setScale(1.2f);
    return true;
}

void MainScene::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    const KSPoint now = convertTouchToNodeSpace(touch);
    // Accumulates the negated horizontal movement: two moves of 3 points right give -6.
    m_dragX -= static_cast<int>(now.x - m_lastTouch.x);
    m_lastTouch = now;
    // Beyond 4 points either way the pressed look is dropped; ksTouchEnded still tests only the
    // release point.
    if ((m_dragX < -4 || m_dragX > 4) && m_goButton)
        m_goButton->setScale(1.0f);
}

void MainScene::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    if (m_comicOnScreen) {
        if (m_comicDone)
            endComic();
        return;
    }
    const KSPoint point = convertTouchToNodeSpace(touch);
    // The release is tested against the button's own box, not the backing used at the press.
    if (!m_goButton || !m_goButton->boundingBox().containsPoint(point))
        return;
    DataModel* model = DataModel::getModel();
    model->playEffect(kSelectSound);
    m_goButton->setScale(1.0f);
    // The sound and scale reset happen even when modal; only the start is blocked.
    if (model->modalFlag)
        return;
    startGame();
}

void MainScene::startGame()
{
    DataModel* model = DataModel::getModel();
    // Leaving for a level drops a pending interstitial, so onEnterTransitionDidFinish does not
    // show it on return.
    model->interstitialDue = false;
    UsersData* user = model->usersData;
    // showLogin is set before the checks, so a missing builder or a null offer still uses up the
    // single chance.
    if (!user->showLogin) {
        user->showLogin = true;
        if (MicroblogAccount::shared()->getLoginState() != 0 && g_loginOffer) {
            if (KSNode* offer = g_loginOffer()) {
                // The offer stays on this layer at z 1111 and the game does not start; the next
                // press goes straight on.
                addChild(offer, 1111);
                return;
            }
        }
    }
    if (KSScene* next = Loading::scene(8, false))
        KSDirector::sharedDirector()->replaceScene(next);
}

void MainScene::onButton(KSObject* sender)
{
    // Senders that are not nodes are ignored before any sound plays.
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    DataModel* model = DataModel::getModel();
    model->playEffect(kSelectSound);
    switch (item->getTag()) {
    case kHelpTag:
        if (model->modalFlag)
            return;
        // Marks an interstitial as due the next time this front page finishes entering.
        model->interstitialDue = true;
        if (auto* menu = dynamic_cast<KSMenu*>(getChildByTag(kMenuTag)))
            menu->setEnabled(false);
        setTouchEnabled(false);
        if (KSScene* help = HelpScene::scene())
            KSDirector::sharedDirector()->replaceScene(KSTransitionSlideInB::create(0.2f, help));
        return;
    case kSettingsTag:
        if (model->modalFlag)
            return;
        if (KSScene* settings = SettingScene::scene())
            KSDirector::sharedDirector()->replaceScene(KSTransitionSlideInT::create(0.2f, settings));
        return;
    case kNewsButtonTag:
        if (model->modalFlag)
            return;
        openNews();
        model->modalFlag = true;
        return;
    case kNewsPictureTag: {
        // Without a content server the picture leads nowhere: the news stays.
        const std::string page = MenuKit::contentUrl(std::string("/ios/jump/2kq") + MenuKit::languageSuffix() + ".html");
        if (page.empty())
            return;
        openWebPage(page.c_str());
        closeNews();
        return;
    }
    case kNewsCloseTag:
        closeNews();
        return;
    default:
        return;
    }
}

std::string MainScene::newsPicturePath() const
{
    // The download in openNews writes here and loadNewsPicture reads here, so both must agree.
    return std::string(DataModel::getModel()->writablePath.getCString()) + "2kq2x" + MenuKit::languageSuffix() +
           ".jpg";
}

void MainScene::openNews()
{
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    // All of the popup hangs off this layer, so closeNews removes it all by kNewsTag.
    KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, 178}, design.width, design.height);
    if (!dim)
        return;
    addChild(dim, 5, kNewsTag);
    KSSprite* board = MenuKit::sprite("news_bg.png", 460, 312);
    if (board)
        dim->addChild(board);
    const std::string path = newsPicturePath();
    KSSprite* picture = loadNewsPicture(path);
    if (picture && board) {
        const KSSize size = board->getContentSize();
        KSMenuItemSprite* item =
            KSMenuItemSprite::create(picture, nullptr, this, menu_selector(MainScene::onButton));
        if (item) {
            item->setTag(kNewsPictureTag);
            // Placed by fractions of the board's size: a 600 by 400 board puts it at (321.6,
            // 213.6).
            item->setPosition(KSPoint(0.536f * size.width, 0.534f * size.height));
            if (KSMenu* menu = KSMenu::create(item, nullptr)) {
                menu->setPosition(KSPoint(0, 0));
                board->addChild(menu);
            }
        }
    }
    const double now = nowSeconds();
    const std::string url = MenuKit::contentUrl(std::string("/ios/jumpic/2kq2x") + MenuKit::languageSuffix() + ".jpg");
    // Fetches when a server is configured and the picture is missing or undecodable, was never
    // fetched in this process, or was fetched over kNewsRefreshSeconds (6 hours) ago; the clock is
    // set before the call.
    if (!url.empty() && (!picture || g_lastNewsDownload == 0.0 || now - g_lastNewsDownload > kNewsRefreshSeconds)) {
        g_lastNewsDownload = now;
        downloadFile(url.c_str(), path.c_str());
    }
    KSMenuItemSprite* close = MenuKit::button("news_close.png", nullptr, nullptr, this,
                                              menu_selector(MainScene::onButton), kNewsCloseTag, 1.2f);
    if (close) {
        close->setPosition(MenuKit::at(840, 488));
        if (KSMenu* menu = KSMenu::create(close, nullptr)) {
            menu->setPosition(KSPoint(0, 0));
            dim->addChild(menu, 10);
        }
    }
}

void MainScene::closeNews()
{
    removeChildByTag(kNewsTag, true);
    DataModel::getModel()->modalFlag = false;
}

void MainScene::giveLoginReward(KSNode* screen)
{
    UsersData* user = DataModel::getModel()->usersData;
    // hadLogin makes the reward one-off and is set before the gems are added.
    if (user->hadLogin)
        return;
    user->hadLogin = true;
    // Gems are granted even with a null screen; only the notice needs one.
    user->addDiamond(kLoginReward, true);
    if (!screen)
        return;
    if (GetStoneDlg* notice = GetStoneDlg::create()) {
        notice->setPicture(GetStoneDlg::kLoginPicture);
        screen->addChild(notice, 9998);
    }
}
