/*
 * Makes a button item from up to three image nodes held as its children, switching their
 * visibility as the item is pressed, released, enabled or disabled. All three setters go through
 * replaceImage, which refuses an image owned by another parent before changing anything.
 * updateImagesVisibility gives the resting state: the normal image, or the disabled one when the
 * item is disabled and has one. selected and unselected swap between the normal and selected
 * images while the item is pressed.
 */
#include "nodes/KSMenuItemSprite.h"

#include "base/KSMacros.h"

namespace kestrel {

KSMenuItemSprite* KSMenuItemSprite::create(KSNode* normal, KSNode* selected, KSNode* disabled, KSObject* target,
                                           SEL_MenuHandler selector, float selectedScale)
{
    auto* item = new KSMenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, target, selector, selectedScale)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

KSMenuItemSprite* KSMenuItemSprite::create(KSNode* normal, KSNode* selected, KSObject* target,
                                           SEL_MenuHandler selector)
{
    return create(normal, selected, nullptr, target, selector, kDefaultSelectedScale);
}

bool KSMenuItemSprite::initWithNormalSprite(KSNode* normal, KSNode* selected, KSNode* disabled, KSObject* target,
                                            SEL_MenuHandler selector, float selectedScale)
{
    if (!KS_CHECK(normal != nullptr, "menu item: no normal image"))
        return false;
    if (!KSMenuItem::initWithTarget(target, selector))
        return false;
    setNormalImage(normal);
    // setNormalImage returns without storing when the image already has a parent, so a mismatch
    // here means initialisation failed.
    if (m_pNormalImage != normal)
        return false;
    // The selected image is placed from the content size, so it must follow setNormalImage, which
    // sets that size.
    setSelectedImage(selected, selectedScale);
    setDisabledImage(disabled);
    setContentSize(normal->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool KSMenuItemSprite::replaceImage(KSNode*& slot, KSNode* image, int tag)
{
    if (image) {
        // Checked before any change, so on refusal the old image stays in its slot.
        if (!KS_CHECK(image->getParent() == nullptr, "menu item: image already has a parent"))
            return false;
        addChild(image, 0, tag);
    }
    // Removing with cleanup stops the old image's actions and schedules and clears its parent.
    if (slot)
        removeChild(slot, true);
    slot = image;
    return true;
}

void KSMenuItemSprite::setNormalImage(KSNode* image)
{
    if (image == m_pNormalImage)
        return;
    if (!KS_CHECK(image != nullptr, "menu item: null normal image"))
        return;
    if (!replaceImage(m_pNormalImage, image, kNormalTag))
        return;
    // A zero anchor puts the image's corner at the item's origin, so it covers the item's content
    // box.
    image->setAnchorPoint(KSPoint(0.0f, 0.0f));
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void KSMenuItemSprite::setSelectedImage(KSNode* image)
{
    setSelectedImage(image, kDefaultSelectedScale);
}

void KSMenuItemSprite::setSelectedImage(KSNode* image, float scale)
{
    // The image already held (or the normal one) would be added twice.
    if (image == m_pNormalImage || image == m_pSelectedImage)
        return;
    if (!replaceImage(m_pSelectedImage, image, kSelectedTag))
        return;
    if (image) {
        // Placed at the centre of the item's content: an item of 100×40 gives the position (50,
        // 20).
        image->setPosition(KSPoint(m_obContentSize.width / 2, m_obContentSize.height / 2));
        image->setScale(scale);
    }
    updateImagesVisibility();
}

void KSMenuItemSprite::setDisabledImage(KSNode* image)
{
    if (image == m_pNormalImage || image == m_pDisabledImage)
        return;
    if (!replaceImage(m_pDisabledImage, image, kDisabledTag))
        return;
    if (image)
        image->setAnchorPoint(KSPoint(0.0f, 0.0f));
    updateImagesVisibility();
}

void KSMenuItemSprite::updateImagesVisibility()
{
    // A disabled item without a disabled image keeps showing its normal image.
    const bool showDisabled = !m_bEnabled && m_pDisabledImage;
    if (m_pNormalImage)
        m_pNormalImage->setVisible(!showDisabled);
    // The selected image shows only while pressed, so every resting state hides it.
    if (m_pSelectedImage)
        m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(showDisabled);
}

void KSMenuItemSprite::selected()
{
    KSMenuItem::selected();
    if (!m_pNormalImage)
        return;
    // The disabled image is hidden while pressed; without a selected image the normal one stays
    // visible.
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(false);
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void KSMenuItemSprite::unselected()
{
    KSMenuItem::unselected();
    if (!m_pNormalImage)
        return;
    // Shows the normal image whatever the enabled flag.
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage)
        m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(false);
}

void KSMenuItemSprite::setEnabled(bool enabled)
{
    // An unchanged flag leaves the images as they are.
    if (enabled == m_bEnabled)
        return;
    KSMenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

} // namespace kestrel
