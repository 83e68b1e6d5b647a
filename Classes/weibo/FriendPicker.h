#pragma once

#include "weibo/EditableText.h"
#include "weibo/KeyboardFocus.h"
#include "weibo/ShareScreenSize.h"
#include "weibo/SinaWeibo.h"
#include "weibo/TencentWeibo.h"

#include "platform/OverlayView.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

// Told which friend the player picked.
class FriendPickerDelegate {
public:
    virtual ~FriendPickerDelegate() = default;
    // name: the picked screen name; didReLogin: a new login happened while
    // the picker was open.
    virtual void didSelectedUser(const std::string& /*name*/, bool /*didReLogin*/) {}
    // The picker was closed without a pick.
    virtual void didClosePicker() {}
};

// The friend picker of the compose screen: a search text, the matching
// accounts of the network of its type (0 first, 1 second) and a close
// button. Every change of a non-empty text sends a search; answers for a
// text that is no longer the current one are ignored. Pushed over the game
// as a full-screen view: the title bar, the search bar and the result list,
// ten rows high, which scrolls by drags and the wheel (the rows are its
// buttons, then "Close", the search bar's "Cancel", and "Search", the search
// field, whose tap brings the keyboard back). Main thread.
class FriendPicker : public SinaDelegate, public TencentDelegate, public kestrel::KSIMEDelegate {
public:
    static constexpr const char* kOverlayKind = "picker";
    // Result rows the list shows at once.
    static constexpr size_t kShownRows = 10;

    // The boxes of the picker's parts on a screen, in points.
    struct Rects {
        ShareRect titleBar, searchBar, list, label, close;
    };
    static Rects controlsRect(ShareScreenSize screen);

    explicit FriendPicker(int searchType);
    ~FriendPicker() override;

    void setDelegate(FriendPickerDelegate* delegate) { m_delegate = delegate; }
    int searchType() const { return m_searchType; }

    void show();
    bool isShown() const { return m_shown; }
    // The search bar's text changed.
    void searchTextDidChange(const std::string& text);
    // Typing while the picker is up edits the search text.
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    // The search bar's cancel button: empties the text and puts the keyboard away.
    void cancelSearch();
    // A tap on the search field: the keyboard comes.
    void tapSearchField();
    const std::string& searchText() const { return m_searchText; }
    // Names shown in the rows ("nickname" / "nick" of each record).
    std::vector<std::string> rowTitles() const;
    void selectRow(size_t row);
    // Moves the list towards its end by that many points (back when
    // negative), within its rows.
    void scrollBy(float points);
    float scrollOffset() const { return m_scroll; }
    void onButtonClose();
    bool didReLogin() const { return m_didReLogin; }
    int handle() const { return m_handle; }

    SinaWeibo& sina() { return *m_sina; }
    TencentWeibo& tencent() { return *m_tencent; }

    void sinaDidSearch(SinaWeibo&, const Json::Value& users, const std::string& keyword) override;
    void sinaSearchFail(SinaWeibo&, const std::string& keyword) override;
    void sinaDidLogin(SinaWeibo&) override { m_didReLogin = true; }
    void sinaLoginFail(SinaWeibo&) override;
    void tencentDidSearch(TencentWeibo&, const Json::Value& users, const std::string& keyword) override;
    void tencentSearchFail(TencentWeibo&, const std::string& keyword) override;
    void tencentDidLogin(TencentWeibo&) override { m_didReLogin = true; }
    void tencentLoginFail(TencentWeibo&) override;

private:
    void results(const Json::Value& users, const std::string& keyword);
    void searchFailed(const std::string& keyword);
    void refresh();
    OverlayView pickerView();
    void addRows(OverlayView& view, const ShareRect& list, float unit, int rows) const;
    void addSearchBar(OverlayView& view, const ShareRect& bar, float unit, int cancelButton, int fieldButton);
    // How far the list scrolls at most, in points.
    float scrollLimit() const;
    void hide(OverlaySide revealFrom);

    int m_searchType;
    FriendPickerDelegate* m_delegate = nullptr;
    std::unique_ptr<SinaWeibo> m_sina;
    std::unique_ptr<TencentWeibo> m_tencent;
    std::vector<Json::Value> m_users;
    std::string m_searchText;
    float m_scroll = 0;
    bool m_didReLogin = false;
    bool m_shown = false;
    int m_handle = 0;
    KeyboardFocus m_keyboard{this};
};
