/*
 * Prepares the director for the game. installView attaches the view, classifies its frame size
 * into the screen-size adapter and picks the content scale. prepareArt sets timing, projection and
 * texture formats, installs the texture key and loads the common sprite sheet, returning an empty
 * string on success or a cause from CommonSheetDiagnosis.
 */
#include "app/GameStartup.h"

#include "app/CommonSheetDiagnosis.h"
#include "CPlatfromSizeAdapter.h"

#include "core/KSDirector.h"
#include "platform/KSEGLViewProtocol.h"
#include "platform/KSLog.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSSettings.h"
#include "support/ZipUtils.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

using namespace kestrel;

namespace {

constexpr float kDoubleDensity = 2.0f;

// A view without a frame reports its design resolution; a null view gives 0 x 0, which
// initWithScreenSize treats as a minimised window.
KSSize frameSizeOf(KSDirectorView* view)
{
    if (auto* glView = dynamic_cast<KSEGLViewProtocol*>(view))
        return glView->getFrameSize();
    return view ? view->getDesignResolutionSize() : KSSize(0, 0);
}

} // namespace

float GameStartup::contentScaleFor(const KSSize& frame, float platformScale)
{
    // A frame reaching either large threshold is drawn at scale 1 whatever the platform reports.
    if (frame.width >= kLargeFrameWidth || frame.height >= kLargeFrameHeight) {
        KSLog("not enableRetinaDisplay");
        return 1.0f;
    }
    // Exactly 2.0 keeps double density; any other value, such as 3.0 or 1.5, gives 1.
    if (platformScale == kDoubleDensity)
        return kDoubleDensity;
    // The surface has only the frame's pixels: twice the scale would draw
    // the game into a quarter of the window.
    KSLog("not support 2x disaple");
    return 1.0f;
}

void GameStartup::installView(KSDirectorView* view)
{
    KSDirector* director = KSDirector::sharedDirector();
    director->setOpenGLView(view);
    const KSSize frame = frameSizeOf(view);
    CPlatfromSizeAdapter::initWithScreenSize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    // The platform scale is read from the director after the view is set.
    director->setContentScaleFactor(contentScaleFor(frame, director->getContentScaleFactor()));
}

std::string GameStartup::prepareArt()
{
    KSDirector* director = KSDirector::sharedDirector();
    director->setAnimationInterval(1.0 / 60);
    director->setProjection(kKSDirectorProjection2D);
    KSTexture2D::setDefaultAlphaPixelFormat(kKSTexture2DPixelFormat_RGBA8888);
    KSTexture2D::PVRImagesHavePremultipliedAlpha(true);

    // The key never reaches the log.
    const bool haveKey = ZipUtils::ksSetPvrEncryptionKeyFromSettings(*KSSettings::shared());
    if (!haveKey)
        KSLog("settings hold no texture key: enciphered textures will not load");

    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile(kCommonSheet);
    KSTexture2D* common = KSTextureCache::sharedTextureCache()->textureForKey(kCommonTexture);
    // The texture is looked up by name after the add; null means the sheet or its texture failed
    // to load.
    if (!common)
        return CommonSheetDiagnosis(*KSSettings::shared(), kCommonSheet, kCommonTexture).explain(haveKey);
    frames->keepSpriteFramesOfTexture(common);
    return std::string();
}
