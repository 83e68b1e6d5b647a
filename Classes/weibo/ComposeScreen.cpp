/*
 * Runs the compose screen. show makes a fresh client for the share type, takes the keyboard and
 * presents the view. Every change to the text, the follow switch or the enlargement ends in
 * refresh, which rebuilds the whole view through ComposeLayout and presents it again under the
 * same handle. Presses return through the view's onButton callback into pressed, while clients and
 * the friend picker report through the delegate methods. A send raises a progress note, and
 * hideSending takes it down on upload, failure, login and login fail. Replaced clients and pickers
 * are parked in the m_old members rather than destroyed at once.
 */
#include "weibo/ComposeScreen.h"

#include "weibo/WeiboConfig.h"

#include "platform/KSLog.h"
#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "platform/OverlayScreenArt.h"

namespace {

std::string local(const char* key)
{
    return Localization::shared()->text(key);
}

} // namespace

ComposeScreen::ComposeScreen(int shareType, const std::string& imagePath, const std::string& weiboText)
    : m_shareType(shareType), m_imagePath(imagePath), m_text(weiboText)
{
}

// Releases the keyboard and removes the progress note before dismissing the screen's own overlay.
ComposeScreen::~ComposeScreen()
{
    m_keyboard.release();
    m_picker.reset();
    m_oldPicker.reset();
    hideSending();
    if (m_handle)
        OverlayHost::shared()->dismiss(m_handle);
}

void ComposeScreen::show()
{
    // Location, follow and shown state are reset on every show, not only on the first.
    m_latitude = "0";
    m_longitude = "0";
    m_follow = true;
    m_shown = true;
    // A new share brings a new screenshot under the same name.
    OverlayScreenArt::forget(m_imagePath);
    initShare();
    setKeyboard(true);
    refresh();
}

// Type 1 selects the Tencent client and any other value the Sina one. A replaced client is
// detached and parked rather than destroyed, because loggedIn reaches this point from inside that
// client's callback.
void ComposeScreen::initShare()
{
    if (m_shareType == 1) {
        if (m_tencent) {
            m_tencent->setDelegate(nullptr);
            m_oldTencent.push_back(std::move(m_tencent));
        }
        m_tencent = std::make_unique<TencentWeibo>();
        m_tencent->setDelegate(this);
        m_userNick = m_tencent->nick();
    } else {
        if (m_sina) {
            m_sina->setDelegate(nullptr);
            m_oldSina.push_back(std::move(m_sina));
        }
        m_sina = std::make_unique<SinaWeibo>();
        m_sina->setDelegate(this);
        m_userNick = m_sina->nick();
    }
    // The saved @ insertion point starts over with each client.
    m_curLocation = 0;
}

void ComposeScreen::setText(const std::string& text)
{
    m_text.setText(text);
    refresh();
}

std::string ComposeScreen::counterText() const
{
    return std::to_string(charactersLeft());
}

// m_showKeyboard records the wish even when focus can't be taken (screen hidden or picker open).
// That lets didClosePicker apply the wish again later.
void ComposeScreen::setKeyboard(bool on)
{
    m_showKeyboard = on;
    if (on && m_shown && !m_picker)
        m_keyboard.take();
    else
        m_keyboard.release();
}

void ComposeScreen::insertText(const char* text, size_t length)
{
    if (!text || !m_shown)
        return;
    const std::string typed(text, length);
    // A lone return key adds nothing, so the status never gets a line break from typing.
    if (typed == "\n" || typed == "\r")
        return;
    m_text.insert(typed);
    refresh();
}

void ComposeScreen::deleteBackward()
{
    if (!m_shown)
        return;
    m_text.deleteBackward();
    refresh();
}

void ComposeScreen::refresh()
{
    // Nothing is presented before show or after close.
    if (!m_shown)
        return;
    // present gets the current handle (0 the first time) and returns the one to reuse on later
    // refreshes.
    m_handle = OverlayHost::shared()->present(m_handle, screenView());
}

OverlayView ComposeScreen::screenView()
{
    OverlayView view;
    view.kind = kOverlayKind;
    view.title = local("Current user") + ": " + m_userNick;
    view.picture = m_imagePath;
    // For example, the text "hi" gives "hi\n[138]".
    view.message = m_text.text() + "\n[" + counterText() + "]";
    auto check = [](bool on, const std::string& caption) { return on ? "✓ " + caption : caption; };
    // The captions follow the Button enum's order. "Picture" appears twice, for kPicture and
    // kShrink.
    view.buttons = {"@", check(m_follow, local("Follow")), check(m_showKeyboard, local("Keyboard")), local("Send"),
                    local("Close"), local("Picture"), local("Picture"), local("Text")};
    // The screen stays under what its buttons open (alerts, picker, login page).
    view.staysOnPress = true;
    view.backButton = kButtonClose;
    view.onButton = [this](int button) { pressed(button); };
    ComposeLayout::State state;
    state.picture = m_imagePath;
    // While the keyboard is held a caret shows where typing goes.
    state.text = m_keyboard.held() ? m_text.withMarkAtCaret("|") : m_text.text();
    state.counter = counterText();
    state.counterRed = counterIsRed();
    state.currentUser = local("Current user");
    state.nick = m_userNick;
    state.follow = m_follow;
    state.enlarged = m_enlarged;
    ComposeLayout::draw(state, ShareScreenSize::current(), view);
    return view;
}

// Any index not listed, kButtonClose among them, closes the screen.
void ComposeScreen::pressed(int button)
{
    switch (button) {
    case kButtonAt:
        onButtonAt();
        break;
    case kButtonFollow:
        onButtonFollow();
        break;
    case kButtonKeyboard:
        onButtonClsKB();
        break;
    case kButtonSend:
        onSendWeibo();
        break;
    case kButtonPicture:
        onTapPicture();
        break;
    case kButtonShrink:
        onTapEnlarged();
        break;
    case kButtonText:
        // A tap on the text only turns the keyboard on; it never turns it off.
        if (!m_showKeyboard)
            onButtonClsKB();
        break;
    default:
        onButtonClose();
        break;
    }
}

void ComposeScreen::onTapPicture()
{
    if (m_enlarged)
        return;
    // The keyboard is dropped while the picture is enlarged, and onTapEnlarged does not take it
    // back.
    setKeyboard(false);
    m_enlarged = true;
    refresh();
}

void ComposeScreen::onTapEnlarged()
{
    if (!m_enlarged)
        return;
    m_enlarged = false;
    refresh();
}

void ComposeScreen::onButtonAt()
{
    // The caret is saved because the name is inserted later, from didSelectedUser. The previous
    // picker is freed here because it is no longer calling back.
    m_curLocation = m_text.caret();
    m_keyboard.release();
    m_oldPicker.reset();
    m_picker = std::make_unique<FriendPicker>(m_shareType);
    m_picker->setDelegate(this);
    m_picker->show();
}

void ComposeScreen::onButtonFollow()
{
    m_follow = !m_follow;
    refresh();
}

void ComposeScreen::onButtonClsKB()
{
    setKeyboard(!m_showKeyboard);
    refresh();
}

void ComposeScreen::onButtonClose()
{
    close();
}

void ComposeScreen::close()
{
    // m_handle is zeroed before reveal, so the destructor will not dismiss the same handle a
    // second time.
    m_shown = false;
    m_keyboard.release();
    if (m_handle) {
        const int handle = m_handle;
        m_handle = 0;
        OverlayHost::shared()->reveal(handle, OverlaySide::kLeft);
    }
}

void ComposeScreen::releasePicker()
{
    // The picker calls its delegate as its last step: it goes later.
    if (m_picker)
        m_oldPicker = std::move(m_picker);
}

void ComposeScreen::didClosePicker()
{
    releasePicker();
    // With m_picker now moved away, this takes the keyboard again if it was wanted.
    setKeyboard(m_showKeyboard);
    refresh();
}

void ComposeScreen::didSelectedUser(const std::string& name, bool didReLogin)
{
    releasePicker();
    setKeyboard(m_showKeyboard);
    // After a new login the nick is read again from whichever client exists, Sina first.
    if (didReLogin) {
        if (m_sina) {
            m_sina->ReadUserInfo();
            m_userNick = m_sina->nick();
        } else if (m_tencent) {
            m_tencent->ReadUserInfo();
            m_userNick = m_tencent->nick();
        }
    }
    // An empty name inserts nothing. For example, a caret saved at 5 and the name "bob" put "@bob"
    // at 5 and leave the caret at 9.
    if (!name.empty()) {
        m_text.setCaret(m_curLocation);
        m_text.insert("@" + name);
    }
    refresh();
}

void ComposeScreen::onSendWeibo()
{
    // Any earlier note is removed first, so only one progress handle is ever held.
    hideSending();
    m_sendingHandle = OverlayHost::shared()->showProgress(local("Sending"));
    const WeiboConfig config = WeiboConfig::fromSettings();
    // A client counts only if it matches the share type.
    const bool known = (m_shareType == 0 && m_sina) || (m_shareType == 1 && m_tencent);
    if (m_imagePath.empty() || !known) {
        // Nothing is sent: the note must not stay up.
        hideSending();
        OverlayHost::shared()->showAlert("", local("Send Fail"), local("OK"), [this] { refresh(); });
        return;
    }
    // Type 0 follows followAccount and type 1 follows secondFollowAccount. The result arrives
    // later through the upload callbacks.
    if (m_shareType == 0) {
        m_sina->Upload(m_text.text(), m_latitude, m_longitude, m_imagePath);
        if (m_follow)
            m_sina->Follow(config.followAccount);
    } else {
        m_tencent->Upload(m_text.text(), m_latitude, m_longitude, m_imagePath);
        if (m_follow)
            m_tencent->Follow(config.secondFollowAccount);
    }
}

void ComposeScreen::hideSending()
{
    if (!m_sendingHandle)
        return;
    const int handle = m_sendingHandle;
    m_sendingHandle = 0;
    OverlayHost::shared()->dismiss(handle);
}

void ComposeScreen::uploaded()
{
    hideSending();
    // The screen closes only when the success alert's OK is pressed.
    OverlayHost::shared()->showAlert("", local("Send success"), local("OK"), [this] { close(); });
    if (m_delegate)
        m_delegate->SendWeiboSuccess();
}

void ComposeScreen::sinaUploadFail(SinaWeibo& client)
{
    const std::string text = client.GetErrorInfo();
    uploadFailed(text, client.IsNeedRelogin());
}

void ComposeScreen::tencentUploadFail(TencentWeibo& client)
{
    const std::string text = client.GetErrorInfo();
    uploadFailed(text, client.IsNeedRelogin());
}

void ComposeScreen::uploadFailed(const std::string& errorText, bool relogin)
{
    hideSending();
    // An empty error text falls back to the generic failure message.
    OverlayHost::shared()->showAlert("", errorText.empty() ? local("Send Fail") : errorText, local("OK"));
    if (!relogin)
        return;
    // Before logging in again, Sina logs out first and Tencent does not.
    if (m_shareType == 0 && m_sina) {
        m_sina->LogOut();
        m_sina->SetChange(true);
        m_sina->Login();
    } else if (m_shareType == 1 && m_tencent) {
        m_tencent->SetChange(true);
        m_tencent->Login();
    }
}

void ComposeScreen::loggedIn()
{
    hideSending();
    // A fresh client is made after login so that the nick is read anew.
    initShare();
    refresh();
}

void ComposeScreen::loginFailed()
{
    hideSending();
    OverlayHost::shared()->showAlert("", local("Login fail"), local("OK"));
}
