/*
 * Builds the hub layer in one of three modes and moves to the target screen once its wait ends.
 * The plain mode waits kPlainWaitFrames update calls. The star-loss mode starts updates only when
 * StarLossStars calls back. The launch mode waits one frame and then kLaunchWait seconds.
 * gotoTargetScene then purges the caches unless the model asks to keep them, builds the target
 * through SceneBuilders and keeps it retained until the hub is destroyed.
 */
#include "screens/Loading.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "screens/NoticeDlg.h"
#include "screens/SceneBuilders.h"
#include "screens/StarLossStars.h"

#include "actions/KSCallFunc.h"
#include "core/KSDirector.h"
#include "nodes/KSScene.h"
#include "platform/KSLog.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

using namespace kestrel;

namespace {

KSScene* sceneWith(Loading* layer)
{
    KSScene* scene = KSScene::create();
    if (!scene)
        return nullptr;
    scene->addChild(layer);
    return scene;
}

} // namespace

KSScene* Loading::scene(int type, bool lifeStarLost)
{
    auto* layer = new Loading();
    if (!layer->initWithType(type, lifeStarLost)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    KSScene* scene = sceneWith(layer);
    // The whole scene is adapted; launchScene skips this for a picture sized for the tablet
    // screen.
    if (scene)
        CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(scene);
    return scene;
}

KSScene* Loading::launchScene(int type)
{
    auto* layer = new Loading();
    if (!layer->initWithLaunchPicture(type)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    KSScene* scene = sceneWith(layer);
    if (scene && layer->m_adaptScene)
        CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(scene);
    return scene;
}

Loading::~Loading()
{
    // Releases the retain taken in gotoTargetScene.
    if (m_targetScene)
        m_targetScene->release();
}

void Loading::onExit()
{
    KSLayer::onExit();
}

bool Loading::initWithType(int type, bool lifeStarLost)
{
    if (!KSLayer::init())
        return false;
    m_targetType = type;
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    const float f = adapter->artFactor();
    m_picture = KSSprite::createWithSpriteFrameName("loading_bg.png");
    if (m_picture) {
        m_picture->setPosition(KSPoint(design.width / 2, design.height / 2));
        addChild(m_picture);
    }
    if (!lifeStarLost) {
        // With kPlainWaitFrames 4, update returns early four times and moves on at the fifth call.
        m_framesToWait = kPlainWaitFrames;
        m_frameCounter = 0;
        if (KSSprite* text = KSSprite::createWithSpriteFrameName("loading_text.png")) {
            text->setPosition(KSPoint(468 * f + adapter->sideMargin.width, 375 * f));
            addChild(text);
        }
        scheduleUpdate();
        return true;
    }
    // Zero frames: the first update after the star callback moves on at once.
    m_framesToWait = 0;
    m_frameCounter = 0;
    showStarLoss();
    return true;
}

void Loading::showStarLoss()
{
    // Without the picture the stars have no place; move on at once.
    if (!m_picture || !StarLossStars::show(m_picture, this, callfunc_selector(Loading::startUpdates)))
        startUpdates();
}

void Loading::startUpdates()
{
    scheduleUpdate();
}

bool Loading::initWithLaunchPicture(int type)
{
    if (!KSLayer::init())
        return false;
    m_targetType = type;
    m_framesToWait = 0;
    m_frameCounter = 0;
    m_launch = true;
    // This is a global texture setting; it holds for the textures loaded after it, the launch
    // picture included.
    KSTexture2D::setDefaultAlphaPixelFormat(kKSTexture2DPixelFormat_RGBA8888);
    KSSize centringSize = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    m_picture = launchPicture(centringSize);
    // A missing picture only leaves the screen empty; the target still comes.
    if (m_picture) {
        m_picture->setPosition(KSPoint(centringSize.width / 2, centringSize.height / 2));
        addChild(m_picture);
    }
    // An interval of zero fires on the next frame; startLaunchTimer then switches to the slow
    // update.
    schedule(schedule_selector(Loading::startLaunchTimer), 0.0f);
    return true;
}

KSSprite* Loading::launchPicture(KSSize& centringSize)
{
    const int code = CPlatfromSizeAdapter::resolutionCode();
    // The high-resolution tablet picture is centred in a 2048 by 1536 area and the scene is left
    // unadapted. When that file is missing, the plain tablet picture is centred in the design size
    // and adapting stays on.
    if (code == CPlatfromSizeAdapter::kTabletHighRes) {
        if (KSSprite* picture = KSSprite::create("Default-Landscape@2x~ipad.png")) {
            centringSize = KSSize(2048, 1536);
            m_adaptScene = false;
            return picture;
        }
        return KSSprite::create("Default-Landscape~ipad.png");
    }
    if (code == CPlatfromSizeAdapter::kTablet) {
        centringSize = KSSize(1024, 768);
        m_adaptScene = false;
        return KSSprite::create("Default-Landscape~ipad.png");
    }
    // Phones rotate their picture by -90 degrees and keep the design size and adapting.
    KSSprite* picture = KSSprite::create("Default@2x.png");
    if (picture)
        picture->setRotation(-90.0f);
    return picture;
}

void Loading::startLaunchTimer(float)
{
    unschedule(schedule_selector(Loading::startLaunchTimer));
    // update now runs every kLaunchWait seconds; with m_framesToWait 0, the first call, two
    // seconds in, moves on.
    schedule(schedule_selector(Loading::update), kLaunchWait);
}

void Loading::update(float)
{
    if (m_frameCounter < m_framesToWait) {
        ++m_frameCounter;
        return;
    }
    // Stops every selector first so the change runs only once.
    unscheduleAllSelectors();
    gotoTargetScene();
}

void Loading::gotoTargetScene()
{
    DataModel* model = DataModel::getModel();
    // The flag covers one replay of the same level only.
    if (!model->keepTextures) {
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
        KSTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    model->keepTextures = false;

    // Types that SceneBuilders has no slot for give no builder.
    SceneBuilders::Builder build = SceneBuilders::forType(m_targetType);
    if (!build) {
        KSLog("Loading scene type is exist : %d", m_targetType);
        return;
    }
    KSScene* target = build();
    if (!target && m_targetType == SceneBuilders::kBattle) {
        // A level the battle refuses (its map is missing) must not leave the
        // player on the loading picture.
        KSLog("the battle could not be built: back to level selection");
        if (SceneBuilders::Builder levels = SceneBuilders::forType(SceneBuilders::kLevelSelection))
            target = levels();
        // showOn does nothing when level selection could not be built either.
        NoticeDlg::showOn(target, kBattleRefusedText);
    }
    if (!target)
        return;
    // A second call drops the scene held from the first.
    if (m_targetScene)
        m_targetScene->release();
    m_targetScene = target;
    m_targetScene->retain();
    KSDirector::sharedDirector()->replaceScene(target);
}
