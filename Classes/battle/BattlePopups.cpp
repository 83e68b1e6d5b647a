/*
 * Shows the introduction popups a battle can open before its countdown, and closes them when their
 * OK button is pressed. forHud finds or makes one popups node per HUD under kHudTag, and each show
 * method loads its sprite sheets before building sprites from them. The mode tour is a dimmed
 * layer on the HUD; the tower and prop popups go through showPrize, which puts a dim layer, a
 * pulsing shine and a growing box on the effect layer under fixed tags. A call-func at the end of
 * the box animation adds the prize picture, and onButton removes the matching popup and starts the
 * countdown.
 */
#include "battle/BattlePopups.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSCallFunc.h"
#include "actions/KSFadeTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateTo.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "battle/AnimeFamily.h"
#include "battle/GameHUD.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <string>

using namespace kestrel;

namespace {
constexpr const char* kModeSheet = "Themes/Items/ModeTour-hd.plist";
constexpr const char* kTowerSheet = "Themes/Items/Items04-hd.plist";
constexpr const char* kPropSheet = "Themes/Items/NewProp-hd.plist";
constexpr int kModeZ = 3000;
// Indexed by prop type 0..4; showNewProp rejects other values before indexing.
const char* const kPropNames[] = {"slow", "ice", "speed", "blood", "bomb"};
// Indexed by map style minus 2, so styles 2..5 give chance, boss, 2ways and gate.
const char* const kModeNames[] = {"chance", "boss", "2ways", "gate"};

float artFactor() { return CPlatfromSizeAdapter::sharedAdapter()->artFactor(); }

// A black layer with the given alpha, covering the whole design size from the origin; null when
// creation fails, which every caller checks.
KSLayerColor* dimLayer(uint8_t alpha)
{
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, alpha}, design.width, design.height);
    if (dim)
        dim->setPosition(KSPoint(0, 0));
    return dim;
}

// A button image with its caption centred on it.
KSSprite* captioned(const char* button, const char* caption)
{
    KSSprite* image = KSSprite::createWithSpriteFrameName(button);
    // A missing button frame gives null; a missing caption only leaves the button bare.
    if (!image)
        return nullptr;
    if (KSSprite* text = KSSprite::createWithSpriteFrameName(caption)) {
        const KSSize size = image->getContentSize();
        text->setPosition(KSPoint(size.width / 2, size.height / 2));
        image->addChild(text);
    }
    return image;
}
} // namespace

BattlePopups* BattlePopups::forHud(GameHUD* hud)
{
    if (!hud)
        return nullptr;
    // An existing child under kHudTag is reused, so repeated calls return the same node and never
    // add a second.
    if (auto* popups = dynamic_cast<BattlePopups*>(hud->getChildByTag(kHudTag)))
        return popups;
    auto* popups = new BattlePopups();
    if (!popups->init()) {
        delete popups;
        return nullptr;
    }
    popups->autorelease();
    // Kept so the mode tour can add its layer to this HUD and onButton can remove it again.
    popups->m_hud = hud;
    hud->addChild(popups, 0, kHudTag);
    return popups;
}

void BattlePopups::showModeTour()
{
    // The sheet must be in the frame cache before createWithSpriteFrameName below can find its
    // frames.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kModeSheet);
    DataModel* model = DataModel::getModel();
    const float f = artFactor();
    KSLayerColor* dim = dimLayer(180);
    if (!dim)
        return;
    m_hud->addChild(dim, kModeZ, kModeLayerTag);
    KSSprite* frame = KSSprite::createWithSpriteFrameName("modetour_bg.png");
    if (!frame)
        frame = KSSprite::create();
    const float offset = CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width;
    // Here the margin is added before the art factor: factor 2 and margin 40 give x = (480 + 40) ×
    // 2 = 1040, y = 672.
    frame->setPosition(KSPoint((480 + offset) * f, 336 * f));
    dim->addChild(frame);
    const int style = model->mapStyle;
    // Only styles 2 to 5 get a picture and text; any other style shows the frame and its OK button
    // alone.
    if (style >= 2 && style <= 5) {
        const std::string name = kModeNames[style - 2];
        if (KSSprite* picture = KSSprite::createWithSpriteFrameName(("modetour_pic_" + name + ".png").c_str())) {
            picture->setPosition(KSPoint(194 * f, 244 * f));
            frame->addChild(picture, 1);
        }
        if (KSSprite* text = KSSprite::createWithSpriteFrameName(("modetour_text_" + name + ".png").c_str())) {
            text->setPosition(KSPoint(496 * f, 290 * f));
            frame->addChild(text, 1);
        }
    }
    KSSprite* up = KSSprite::createWithSpriteFrameName("btn_blue_m.png");
    KSSprite* down = KSSprite::createWithSpriteFrameName("btn_blue_m_pressed.png");
    // The pressed image may be null; the item is made only when the normal image exists.
    KSMenuItemSprite* ok =
        up ? KSMenuItemSprite::create(up, down, nullptr, this, menu_selector(BattlePopups::onButton), 1.0f) : nullptr;
    if (ok) {
        if (KSSprite* caption = KSSprite::createWithSpriteFrameName("btn_blue_ok.png")) {
            caption->setPosition(KSPoint(up->getContentSize().width / 2, up->getContentSize().height / 2));
            ok->addChild(caption, 1);
        }
        // Tag 23 is how onButton tells this button from the prize popup's.
        ok->setTag(kModeOkTag);
        ok->setPosition(KSPoint(502 * f, 154 * f));
        KSMenu* menu = KSMenu::create(ok);
        menu->setPosition(KSPoint(0, 0));
        // z 2 keeps the menu above the picture and text at z 1.
        frame->addChild(menu, 2, 2);
    }
    model->playEffect(kUnlockSound);
}

void BattlePopups::showNewTower()
{
    DataModel* model = DataModel::getModel();
    // Tower definitions are read at the notice number plus 48; e.g. notice 2 reads definition 50.
    Objects* tower = model->getDefine(model->newTowerNotice + 48);
    const std::string key = tower ? tower->key.getCString() : "";
    // Loaded before showPrize so the description and picture frames can be found.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kTowerSheet);
    showPrize("newtower_bg.png", "newtower_" + key + ".png", "btower_" + key + ".png");
}

void BattlePopups::showNewProp(int type)
{
    if (type < 0 || type > 4)
        return;
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile(kTowerSheet);
    frames->addSpriteFramesWithFile(kPropSheet);
    // Kept until the popup's OK clears it, so newPropName reports the prop while its popup is up.
    m_propName = kPropNames[type];
    showPrize("newprop_bg.png", "newprop_" + m_propName + ".png", "bprop_" + m_propName + ".png");
}

void BattlePopups::showPrize(const char* boxFrame, const std::string& description, const std::string& picture)
{
    AnimeFamily* effects = DataModel::getModel()->effectLayer;
    // Everything below hangs on the effect layer, so without it nothing is shown.
    if (!effects)
        return;
    const float f = artFactor();
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    const KSPoint centre(design.width / 2, design.height / 2);
    // The tags double as z orders, stacking dim (3001), shine (3002) and box (3003) in that order.
    if (KSLayerColor* dim = dimLayer(178))
        effects->addChild(dim, kDimTag, kDimTag);
    if (KSSprite* shine = KSSprite::createWithSpriteFrameName("shine_bg.png")) {
        shine->setScale(0.1f);
        shine->setPosition(centre);
        effects->addChild(shine, kShineTag, kShineTag);
        // Grows from 0.1 to full size in 0.2 s, plays the unlock sound through a call-func, then
        // pulses between opacity 128 and 255 every 0.6 s until removed.
        shine->runAction(KSSequence::create(
            KSScaleTo::create(0.2f, 1.0f),
            KSCallFunc::create(this, callfunc_selector(BattlePopups::playUnlockSound)),
            KSRepeatForever::create(KSSequence::create(KSFadeTo::create(0.3f, 128), KSFadeTo::create(0.3f, 255)))));
    }
    KSSprite* box = KSSprite::createWithSpriteFrameName(boxFrame);
    if (!box)
        box = KSSprite::create();
    // Starts tiny and turned back 90°, so the animation below spins and grows it into place.
    box->setScale(0.05f);
    box->setRotation(-90.0f);
    box->setPosition(KSPoint(design.width / 2, 318 * f));
    effects->addChild(box, kBoxTag, kBoxTag);
    if (KSSprite* text = KSSprite::createWithSpriteFrameName(description.c_str())) {
        text->setPosition(KSPoint(290 * f, 290 * f));
        box->addChild(text, 1);
    }
    KSSprite* up = captioned("btn_green_m.png", "btn_ok.png");
    KSSprite* down = captioned("btn_green_m_pressed.png", "btn_ok.png");
    KSMenuItemSprite* ok =
        up ? KSMenuItemSprite::create(up, down, nullptr, this, menu_selector(BattlePopups::onButton), 1.0f) : nullptr;
    if (ok) {
        ok->setTag(kPopupOkTag);
        KSMenu* menu = KSMenu::create(ok);
        const KSSize size = box->getContentSize();
        // The menu sits at the box's horizontal centre, 17% up from its bottom, with the item at
        // the menu's origin.
        menu->setPosition(KSPoint(size.width / 2, 0.17f * size.height));
        ok->setPosition(KSPoint(0, 0));
        box->addChild(menu, 2);
    }
    // Stored because addPrizePicture runs later from a call-func and takes no arguments.
    m_prizePicture = picture;
    // 0.2 s growing to 1.2 while turning upright, 0.1 s down to 0.9, 0.1 s back to 1.0, then the
    // picture is added: 0.4 s in all.
    box->runAction(KSSequence::create(
        KSSpawn::create(KSScaleTo::create(0.2f, 1.2f), KSRotateTo::create(0.2f, 0.0f)), KSScaleTo::create(0.1f, 0.9f),
        KSScaleTo::create(0.1f, 1.0f), KSCallFunc::create(this, callfunc_selector(BattlePopups::addPrizePicture))));
}

void BattlePopups::playUnlockSound()
{
    DataModel::getModel()->playEffect(kUnlockSound);
}

void BattlePopups::addPrizePicture()
{
    AnimeFamily* effects = DataModel::getModel()->effectLayer;
    // The box is found again by tag; a missing box or picture frame leaves the popup without a
    // picture.
    KSNode* box = effects ? effects->getChildByTag(kBoxTag) : nullptr;
    KSSprite* picture = box ? KSSprite::createWithSpriteFrameName(m_prizePicture.c_str()) : nullptr;
    if (!picture)
        return;
    const float f = artFactor();
    picture->setPosition(KSPoint(290 * f, 452 * f));
    // Starts at 2.5 and shrinks to 0.8, then returns to 1.0, in two 0.1 s steps.
    picture->setScale(2.5f);
    box->addChild(picture, 1);
    picture->runAction(KSSequence::create(KSScaleTo::create(0.1f, 0.8f), KSScaleTo::create(0.1f, 1.0f)));
}

void BattlePopups::onButton(KSObject* sender)
{
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    DataModel* model = DataModel::getModel();
    // Sound 3 plays for any node, even one with an unknown tag.
    model->playEffect(3);
    AnimeFamily* effects = model->effectLayer;
    // Popup OK removes the three prize nodes and clears the prop name; mode OK removes the whole
    // mode layer; any other tag returns before the countdown.
    if (item->getTag() == kPopupOkTag && effects) {
        for (int tag : {kDimTag, kShineTag, kBoxTag})
            effects->removeChildByTag(tag, true);
        m_propName.clear();
    } else if (item->getTag() == kModeOkTag && m_hud) {
        m_hud->removeChildByTag(kModeLayerTag, true);
    } else {
        return;
    }
    // Reached only after a known button closed its popup.
    if (effects)
        effects->startCountdown();
}
