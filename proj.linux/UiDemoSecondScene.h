#pragma once

#include "nodes/KSScene.h"

// The demo's second screen: a sunny background, a label and a "返回" button
// that slides back up to the screen it came from.
class UiDemoSecondScene : public kestrel::KSScene {
public:
    // The previous screen is kept until the way back is taken.
    static UiDemoSecondScene* create(kestrel::KSScene* previous);
    ~UiDemoSecondScene() override;

private:
    bool initWithPrevious(kestrel::KSScene* previous);
    void onBack(kestrel::KSObject* sender);

    kestrel::KSScene* m_pPrevious = nullptr;
};
