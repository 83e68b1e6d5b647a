/*
 * Builds a menu item from three faces: normal, a lighter pressed one and a shared grey disabled
 * one. Each face is a cached button texture with the caption centred on it as a label.
 */
#include "UiDemoButton.h"

#include "UiDemoArt.h"

#include "nodes/KSLabelTTF.h"
#include "sprites/KSSprite.h"

#include <algorithm>
#include <string>

using namespace kestrel;

namespace {

KSSprite* face(const std::string& key, float red, float green, float blue, const char* caption)
{
    // If the sprite cannot be made the face is null; a label that fails is just left out.
    KSSprite* sprite = KSSprite::createWithTexture(UiDemoArt::buttonTexture(key.c_str(), red, green, blue));
    if (!sprite)
        return nullptr;
    if (KSLabelTTF* label = KSLabelTTF::create(caption, "Arial", 28)) {
        const KSSize size = sprite->getContentSize();
        label->setPosition(KSPoint(size.width / 2, size.height / 2));
        sprite->addChild(label);
    }
    return sprite;
}

} // namespace

KSMenuItemSprite* UiDemoButton::create(const char* caption, float red, float green, float blue, KSObject* target,
                                       SEL_MenuHandler selector)
{
    // The cache key holds only the caption, so two buttons with the same caption share faces
    // whatever their colours.
    const std::string key = std::string("ui_demo_button_") + caption;
    KSSprite* normal = face(key, red, green, blue, caption);
    // The pressed face is 15% lighter, capped at 1: 0.95 * 1.15 = 1.09, which becomes 1.
    KSSprite* pressed = face(key + "_pressed", std::min(1.0f, red * 1.15f), std::min(1.0f, green * 1.15f),
                             std::min(1.0f, blue * 1.15f), caption);
    KSSprite* disabled = face("ui_demo_button_grey", 0.62f, 0.62f, 0.62f, caption);
    if (!normal || !pressed || !disabled)
        return nullptr;
    return KSMenuItemSprite::create(normal, pressed, disabled, target, selector,
                                    KSMenuItemSprite::kDefaultSelectedScale);
}
