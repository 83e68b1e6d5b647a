#pragma once

#include "nodes/KSMenuItem.h"

namespace kestrel {

// A button: a normal image, an optional selected image shown centred and
// scaled while pressed, and an optional disabled image. The images are
// children of the item with tags 1, 2 and 3.
class KSMenuItemSprite : public KSMenuItem {
public:
    enum : int {
        kNormalTag = 1,
        kSelectedTag = 2,
        kDisabledTag = 3,
    };
    static constexpr float kDefaultSelectedScale = 1.2f;

    // Null without a normal image.
    static KSMenuItemSprite* create(KSNode* normal, KSNode* selected, KSNode* disabled, KSObject* target,
                                    SEL_MenuHandler selector, float selectedScale);
    static KSMenuItemSprite* create(KSNode* normal, KSNode* selected, KSObject* target, SEL_MenuHandler selector);

    virtual bool initWithNormalSprite(KSNode* normal, KSNode* selected, KSNode* disabled, KSObject* target,
                                      SEL_MenuHandler selector, float selectedScale);

    virtual KSNode* getNormalImage() { return m_pNormalImage; }
    // The item takes the image's size. Null is refused.
    virtual void setNormalImage(KSNode* image);
    virtual KSNode* getSelectedImage() { return m_pSelectedImage; }
    // At the default scale.
    virtual void setSelectedImage(KSNode* image);
    void setSelectedImage(KSNode* image, float scale);
    virtual KSNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(KSNode* image);
    virtual void updateImagesVisibility();

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    // Adds the image as the child with the tag in place of the old one;
    // false (nothing changed) when the image belongs to another parent.
    bool replaceImage(KSNode*& slot, KSNode* image, int tag);

    KSNode* m_pNormalImage = nullptr;
    KSNode* m_pSelectedImage = nullptr;
    KSNode* m_pDisabledImage = nullptr;
};

} // namespace kestrel
