#pragma once

namespace kestrel {

// Language indexes answered by the application object.
enum KSLanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageRussian = 6,
    kLanguageKorean = 7,
    kLanguageJapanese = 8,
    kLanguageHungarian = 9,
    kLanguagePortuguese = 10,
    kLanguageArabic = 11,
};

// Device classes answered by the application object.
enum KSTargetPlatform {
    kTargetPhone = 4,
    kTargetTablet = 5,
};

// The hooks a game's application object implements.
class KSApplicationProtocol {
public:
    virtual ~KSApplicationProtocol() = default;
    // Sets up the view, the first scene and the game; false keeps the frame
    // loop from starting.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationDidBecomeActive() = 0;
};

} // namespace kestrel
