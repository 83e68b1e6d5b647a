#pragma once

#include "core/KSFrameDriver.h"
#include "platform/KSApplicationProtocol.h"

namespace kestrel {

// The process-wide application object. Exactly one may exist; the game
// derives its application delegate from it. While it lives it is the
// director's frame driver.
class KSApplication : public KSApplicationProtocol, public KSFrameDriver {
public:
    KSApplication();
    ~KSApplication() override;

    static KSApplication* sharedApplication();
    static bool hasSharedApplication() { return sm_pSharedApplication != nullptr; }

    // Calls the launch hook and, when it succeeds, starts the frame loop
    // driver. Always returns 0.
    int run();
    // The shell calls this after resuming the director on activation.
    void notifyDidBecomeActive();

    // Hands the interval to the frame loop driver.
    void setAnimationInterval(double seconds) override;
    // From the first of LC_ALL, LC_MESSAGES and LANG that is set.
    virtual KSLanguageType getCurrentLanguage();
    // Tablet when the setting "device" is "tablet", else phone.
    virtual KSTargetPlatform getTargetPlatform();

    // The language index of a locale name such as "zh_CN.UTF-8".
    static KSLanguageType languageFromLocale(const char* locale);

private:
    static KSApplication* sm_pSharedApplication;
};

} // namespace kestrel
