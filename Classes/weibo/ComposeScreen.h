#pragma once

#include "weibo/ComposeLayout.h"
#include "weibo/EditableText.h"
#include "weibo/FriendPicker.h"
#include "weibo/KeyboardFocus.h"
#include "weibo/SinaWeibo.h"
#include "weibo/TencentWeibo.h"

#include "core/KSIMEDelegate.h"

#include <memory>
#include <string>
#include <vector>

// Told when the compose screen sent its post.
class ComposeScreenDelegate {
public:
    virtual ~ComposeScreenDelegate() = default;
    virtual void SendWeiboSuccess() {}
};

// The compose screen: the screenshot, an editable status text prefilled
// with the share text and the characters left of 140, the @ button (friend
// picker), the switch to follow the game's own account, and the send button.
// It sends through the client of its type (0 first network, 1 second). The
// screen is a model that tests drive; it shows itself over the game as a
// full-screen overlay view (ComposeLayout) that stays up under its alerts,
// the friend picker and login pages until it is closed, and takes typed text
// while its keyboard is on. Main thread.
class ComposeScreen : public SinaDelegate,
                      public TencentDelegate,
                      public FriendPickerDelegate,
                      public kestrel::KSIMEDelegate {
public:
    static constexpr const char* kOverlayKind = "compose";
    static constexpr int kMaxCharacters = 140;
    enum Button {
        kButtonAt = ComposeLayout::kAt,
        kButtonFollow = ComposeLayout::kFollow,
        kButtonKeyboard = ComposeLayout::kKeyboard,
        kButtonSend = ComposeLayout::kSend,
        kButtonClose = ComposeLayout::kClose,
        // Tap on the screenshot: enlarged; tap on the enlarged one: back.
        kButtonPicture = ComposeLayout::kPicture,
        kButtonShrink = ComposeLayout::kShrink,
        // Tap on the text: the keyboard comes.
        kButtonText = ComposeLayout::kText,
    };

    ComposeScreen(int shareType, const std::string& imagePath, const std::string& weiboText);
    ~ComposeScreen() override;

    void setDelegate(ComposeScreenDelegate* delegate) { m_delegate = delegate; }
    // Loads the screen (makes its client) and shows it.
    void show();
    bool isShown() const { return m_shown; }

    // Text view.
    const std::string& text() const { return m_text.text(); }
    void setText(const std::string& text);
    void setCaret(int position) { m_text.setCaret(position); }
    int charactersLeft() const { return kMaxCharacters - m_text.length(); }
    std::string counterText() const;
    bool counterIsRed() const { return charactersLeft() < 0; }
    const std::string& userNick() const { return m_userNick; }
    bool follows() const { return m_follow; }
    bool keyboardShown() const { return m_showKeyboard; }
    bool pictureEnlarged() const { return m_enlarged; }

    // Buttons.
    void onButtonAt();
    void onButtonFollow();
    void onButtonClsKB();
    void onSendWeibo();
    void onButtonClose();
    void onTapPicture();
    void onTapEnlarged();

    int handle() const { return m_handle; }
    int sendingHandle() const { return m_sendingHandle; }
    FriendPicker* picker() { return m_picker.get(); }
    SinaWeibo* sina() { return m_sina.get(); }
    TencentWeibo* tencent() { return m_tencent.get(); }

    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;

    void didSelectedUser(const std::string& name, bool didReLogin) override;
    void didClosePicker() override;
    void sinaDidUpload(SinaWeibo&) override { uploaded(); }
    void sinaUploadFail(SinaWeibo&) override;
    void sinaDidLogin(SinaWeibo&) override { loggedIn(); }
    void sinaLoginFail(SinaWeibo&) override { loginFailed(); }
    void tencentDidUpload(TencentWeibo&) override { uploaded(); }
    void tencentUploadFail(TencentWeibo&) override;
    void tencentDidLogin(TencentWeibo&) override { loggedIn(); }
    void tencentLoginFail(TencentWeibo&) override { loginFailed(); }

private:
    void initShare();
    void releasePicker();
    void uploaded();
    void uploadFailed(const std::string& errorText, bool relogin);
    void loggedIn();
    void loginFailed();
    void hideSending();
    void refresh();
    OverlayView screenView();
    void pressed(int button);
    void close();
    void setKeyboard(bool on);

    int m_shareType;
    std::string m_imagePath;
    EditableText m_text;
    std::string m_latitude = "0";
    std::string m_longitude = "0";
    bool m_follow = true;
    bool m_showKeyboard = true;
    int m_curLocation = 0;
    std::string m_userNick;
    ComposeScreenDelegate* m_delegate = nullptr;
    KeyboardFocus m_keyboard{this};
    std::unique_ptr<SinaWeibo> m_sina;
    std::unique_ptr<TencentWeibo> m_tencent;
    // Clients replaced from inside their own callbacks, freed later.
    std::vector<std::unique_ptr<SinaWeibo>> m_oldSina;
    std::vector<std::unique_ptr<TencentWeibo>> m_oldTencent;
    std::unique_ptr<FriendPicker> m_picker;
    std::unique_ptr<FriendPicker> m_oldPicker;
    bool m_shown = false;
    bool m_enlarged = false;
    int m_handle = 0;
    int m_sendingHandle = 0;
};
