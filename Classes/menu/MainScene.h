#pragma once

#include "screens/NamedScreen.h"
#include "screens/ShieldLayer.h"

namespace kestrel {
class KSScene;
class KSSprite;
class KSSpriteBatchNode;
class KSTouch;
class KSEvent;
} // namespace kestrel

// The front page: on the very first start a comic that waits for a touch
// after its last panel, afterwards the pulsing start button, help, settings
// and the news popup.
class MainScene : public ShieldLayer, public NamedScreen {
public:
    enum Tag { kGoBackingTag = 123, kMenuTag = 100, kNewsTag = 101, kHelpTag = 106, kSettingsTag = 107,
               kNewsButtonTag = 115, kNewsPictureTag = 116, kNewsCloseTag = 117 };
    static constexpr const char* kSheet = "Themes/scene/mainscene-hd.plist";
    static constexpr const char* kTexture = "Themes/scene/mainscene-hd.pvr.ksz";
    static constexpr const char* kComicSheet = "Themes/scene/WeiboComic-hd.plist";
    static constexpr int kComicMusic = 56;
    static constexpr int kMenuMusic = 33;
    static constexpr float kComicLength = 11.8f;
    static constexpr double kNewsRefreshSeconds = 21600.0;
    static constexpr int kLoginReward = 200;

    static kestrel::KSScene* scene();
    static MainScene* create();
    ~MainScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    // The platform has no back key; the front page ignores it.
    void keyBackClicked() override {}

    void onButton(kestrel::KSObject* sender);
    const char* screenName() const override { return m_comicOnScreen ? "comic" : "main-menu"; }

    // The first microblog login's reward, once per save: 200 gems and the
    // get-stones notice on the given screen.
    static void giveLoginReward(kestrel::KSNode* screen);
    // Builds the login offer shown on the first press of the start button
    // while not logged in; without one the button goes straight on.
    using LoginOfferBuilder = kestrel::KSNode* (*)();
    static void setLoginOfferBuilder(LoginOfferBuilder builder);
    // Forgets when the news picture was last fetched (a new process).
    static void resetNewsClock();

    kestrel::KSSprite* getGoButton() const { return m_goButton; }
    bool isComicDone() const { return m_comicDone; }
    int getDragX() const { return m_dragX; }

private:
    MainScene() = default;
    void buildComic();
    void buildFrontPage();
    void comicCue();
    void comicFinished();
    void startSecondSnow();
    void endComic();
    void startGame();
    void openNews();
    void closeNews();
    std::string newsPicturePath() const;

    kestrel::KSSpriteBatchNode* m_batch = nullptr;
    kestrel::KSSprite* m_goButton = nullptr;
    kestrel::KSPoint m_lastTouch;
    int m_dragX = 0;
    int m_comicStep = 0;
    bool m_comicDone = false;
    bool m_comicOnScreen = false;
};
