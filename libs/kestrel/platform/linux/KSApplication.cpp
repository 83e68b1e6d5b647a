/*
 * Holds the single application object, which becomes the director's frame driver when built and
 * gives up that role when destroyed. run() launches the application and, only if launching
 * succeeds, starts the director caller's main loop. The locale environment variables and the
 * "device" setting give the language and the target platform.
 */
#include "platform/KSApplication.h"

#include "core/KSDirector.h"

#include "platform/KSAssert.h"
#include "platform/KSDirectorCaller.h"
#include "support/KSSettings.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace kestrel {

KSApplication* KSApplication::sm_pSharedApplication = nullptr;

KSApplication::KSApplication()
{
    KS_ASSERT(! sm_pSharedApplication);
    sm_pSharedApplication = this;
    KSDirector::setFrameDriver(this);
}

KSApplication::~KSApplication()
{
    KS_ASSERT(this == sm_pSharedApplication);
    sm_pSharedApplication = nullptr;
    // Clears the driver only if it is still this object, so a driver installed later by other code
    // stays in place.
    if (KSDirector::getFrameDriver() == this)
        KSDirector::setFrameDriver(nullptr);
}

KSApplication* KSApplication::sharedApplication()
{
    KS_ASSERT(sm_pSharedApplication);
    return sm_pSharedApplication;
}

int KSApplication::run()
{
    // Returns 0 whether or not launching succeeded.
    if (applicationDidFinishLaunching())
        KSDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void KSApplication::notifyDidBecomeActive()
{
    applicationDidBecomeActive();
}

void KSApplication::setAnimationInterval(double seconds)
{
    KSDirectorCaller::sharedDirectorCaller()->setAnimationInterval(seconds);
}

KSLanguageType KSApplication::getCurrentLanguage()
{
    // Checked in POSIX precedence order; a variable that is unset or empty falls through to the
    // next one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return languageFromLocale(value);
    }
    return kLanguageEnglish;
}

KSTargetPlatform KSApplication::getTargetPlatform()
{
    // Any other value, including a missing setting, means phone.
    return KSSettings::shared()->getString("device") == "tablet" ? kTargetTablet : kTargetPhone;
}

KSLanguageType KSApplication::languageFromLocale(const char* locale)
{
    if (!locale)
        return kLanguageEnglish;
    // The language code ends at the territory, codeset or modifier.
    std::string code(locale, std::strcspn(locale, "_-.@"));
    static const struct {
        const char* code;
        KSLanguageType language;
    } table[] = {
        {"zh", kLanguageChinese}, {"en", kLanguageEnglish},    {"fr", kLanguageFrench},
        {"it", kLanguageItalian}, {"de", kLanguageGerman},     {"es", kLanguageSpanish},
        {"ru", kLanguageRussian}, {"ko", kLanguageKorean},     {"ja", kLanguageJapanese},
        {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
    };
    for (const auto& entry : table)
        if (code == entry.code)
            return entry.language;
    return kLanguageEnglish;
}

} // namespace kestrel
