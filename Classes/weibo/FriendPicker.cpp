#include "weibo/FriendPicker.h"

#include "platform/Localization.h"
#include "platform/OverlayHost.h"

namespace {

std::string field(const Json::Value& record, const char* name)
{
    const Json::Value& value = record.isObject() ? record[name] : Json::Value::nullSingleton();
    return value.isString() ? value.asString() : std::string();
}

} // namespace

FriendPicker::FriendPicker(int searchType)
    : m_searchType(searchType), m_sina(std::make_unique<SinaWeibo>()), m_tencent(std::make_unique<TencentWeibo>())
{
    m_sina->setDelegate(this);
    m_tencent->setDelegate(this);
}

FriendPicker::~FriendPicker()
{
    hide();
}

void FriendPicker::show()
{
    m_shown = true;
    m_keyboard.take();
    refresh();
}

void FriendPicker::insertText(const char* text, size_t length)
{
    if (!text || !m_shown)
        return;
    const std::string typed(text, length);
    if (typed == "\n" || typed == "\r")
        return;
    searchTextDidChange(m_searchText + typed);
}

void FriendPicker::deleteBackward()
{
    if (!m_shown || m_searchText.empty())
        return;
    EditableText text(m_searchText);
    text.deleteBackward();
    searchTextDidChange(text.text());
}

void FriendPicker::hide()
{
    m_shown = false;
    m_keyboard.release();
    if (m_handle) {
        const int handle = m_handle;
        m_handle = 0;
        OverlayHost::shared()->dismiss(handle);
    }
}

void FriendPicker::refresh()
{
    if (!m_shown)
        return;
    if (m_handle)
        OverlayHost::shared()->dismiss(m_handle);
    OverlayView view;
    view.kind = kOverlayKind;
    view.title = Localization::shared()->text("My buddy");
    view.message = m_searchText;
    view.buttons = rowTitles();
    if (view.buttons.size() > kShownRows)
        view.buttons.resize(kShownRows);
    const size_t rows = view.buttons.size();
    view.buttons.push_back(Localization::shared()->text("Close"));
    view.onButton = [this, rows](int button) {
        m_handle = 0;
        if (button >= 0 && static_cast<size_t>(button) < rows)
            selectRow(static_cast<size_t>(button));
        else
            onButtonClose();
    };
    m_handle = OverlayHost::shared()->show(view);
}

void FriendPicker::searchTextDidChange(const std::string& text)
{
    m_searchText = text;
    if (!text.empty()) {
        if (m_searchType == 1)
            m_tencent->SearchUsers(text);
        else
            m_sina->SearchUsers(text);
    }
    refresh();
}

void FriendPicker::cancelSearch()
{
    m_searchText.clear();
    refresh();
}

std::vector<std::string> FriendPicker::rowTitles() const
{
    std::vector<std::string> titles;
    for (const Json::Value& user : m_users)
        titles.push_back(field(user, m_searchType == 1 ? "nick" : "nickname"));
    return titles;
}

void FriendPicker::selectRow(size_t row)
{
    if (row >= m_users.size())
        return;
    const std::string name = field(m_users[row], m_searchType == 1 ? "name" : "nickname");
    const bool relogin = m_didReLogin;
    FriendPickerDelegate* delegate = m_delegate;
    hide();
    if (delegate)
        delegate->didSelectedUser(name, relogin);
}

void FriendPicker::onButtonClose()
{
    FriendPickerDelegate* delegate = m_delegate;
    hide();
    if (delegate)
        delegate->didClosePicker();
}

void FriendPicker::results(const Json::Value& users, const std::string& keyword)
{
    if (keyword != m_searchText || !users.isArray() || users.empty())
        return;
    m_users.clear();
    for (const Json::Value& user : users)
        if (user.isObject())
            m_users.push_back(user);
    refresh();
}

void FriendPicker::searchFailed(const std::string& keyword)
{
    if (keyword != m_searchText)
        return;
    std::string text = m_searchType == 1 ? m_tencent->GetErrorInfo() : m_sina->GetErrorInfo();
    const bool relogin = m_searchType == 1 ? m_tencent->IsNeedRelogin() : m_sina->IsNeedRelogin();
    if (text.empty())
        text = Localization::shared()->text("Send Fail");
    OverlayHost::shared()->showAlert("", text, Localization::shared()->text("OK"));
    if (!relogin)
        return;
    if (m_searchType == 1) {
        m_tencent->SetChange(true);
        m_tencent->Login();
    } else {
        m_sina->SetChange(true);
        m_sina->Login();
    }
}

void FriendPicker::sinaDidSearch(SinaWeibo&, const Json::Value& users, const std::string& keyword)
{
    results(users, keyword);
}

void FriendPicker::sinaSearchFail(SinaWeibo&, const std::string& keyword)
{
    searchFailed(keyword);
}

void FriendPicker::sinaLoginFail(SinaWeibo&)
{
    OverlayHost::shared()->showAlert("", Localization::shared()->text("Login fail"), Localization::shared()->text("OK"));
}

void FriendPicker::tencentDidSearch(TencentWeibo&, const Json::Value& users, const std::string& keyword)
{
    results(users, keyword);
}

void FriendPicker::tencentSearchFail(TencentWeibo&, const std::string& keyword)
{
    searchFailed(keyword);
}

void FriendPicker::tencentLoginFail(TencentWeibo&)
{
    sinaLoginFail(*m_sina);
}
