/*
 * Shows an overlay for finding a microblog user by name and handing the choice to a delegate.
 * Typed text goes into m_searchText and starts a user search on the Tencent client when searchType
 * is 1, else on the Sina client. Replies come back through the client delegate callbacks and are
 * kept only when they match the current text. Every change of state calls refresh, which rebuilds
 * the whole view and presents it again under the same handle. Picking a row or closing hides the
 * overlay, then tells the delegate.
 */
#include "weibo/FriendPicker.h"

#include "weibo/ShareArt.h"

#include "platform/Localization.h"
#include "platform/OverlayHost.h"

#include <algorithm>

namespace {

// Gives an empty string when the record is not an object or the field is not a string.
std::string field(const Json::Value& record, const char* name)
{
    const Json::Value& value = record.isObject() ? record[name] : Json::Value::nullSingleton();
    return value.isString() ? value.asString() : std::string();
}

} // namespace

FriendPicker::FriendPicker(int searchType)
    : m_searchType(searchType), m_sina(std::make_unique<SinaWeibo>()), m_tencent(std::make_unique<TencentWeibo>())
{
    // Both clients report to this picker, though each search goes to only one of them.
    m_sina->setDelegate(this);
    m_tencent->setDelegate(this);
}

FriendPicker::~FriendPicker()
{
    // hide releases the keyboard and reveals any overlay still presented.
    hide(OverlaySide::kNone);
}

FriendPicker::Rects FriendPicker::controlsRect(ShareScreenSize screen)
{
    if (screen.kind == ShareScreenSize::kTablet)
        return {{0, 0, 1024, 80}, {0, 80, 1024, 80}, {0, 160, 1024, 608}, {412, 0, 200, 80}, {924, 0, 100, 80}};
    // Phone layout is widened by extra(). With extra 88 the bars are 568 wide, and the 100-wide
    // label starts at 234, so its centre is 284, half of 568. The close box ends at the right
    // edge.
    const float w = screen.extra();
    return {{0, 0, 480 + w, 40}, {0, 40, 480 + w, 40}, {0, 80, 480 + w, 240}, {190 + w / 2, 0, 100, 40},
            {430 + w, 0, 50, 40}};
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
    // Return keys do nothing; every other input extends the text and starts a new search.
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

void FriendPicker::hide(OverlaySide revealFrom)
{
    m_shown = false;
    m_keyboard.release();
    if (m_handle) {
        const int handle = m_handle;
        // The handle is zeroed before reveal, so a nested hide finds nothing left to reveal.
        m_handle = 0;
        OverlayHost::shared()->reveal(handle, revealFrom);
    }
}

void FriendPicker::refresh()
{
    if (!m_shown)
        return;
    // present gets back the handle, so later refreshes replace this overlay instead of stacking a
    // new one.
    m_handle = OverlayHost::shared()->present(m_handle, pickerView(), OverlaySide::kRight);
}

OverlayView FriendPicker::pickerView()
{
    OverlayView view;
    view.kind = kOverlayKind;
    view.title = Localization::shared()->text("My buddy");
    view.message = m_searchText;
    view.buttons = rowTitles();
    // Button indexes follow the list: rows 0..rows-1, then Close at rows, Cancel at rows+1 and the
    // search field at rows+2. With 3 users, 3 closes, 4 cancels and any other index taps the
    // field.
    const int rows = static_cast<int>(view.buttons.size());
    view.buttons.push_back(Localization::shared()->text("Close"));
    view.buttons.push_back(Localization::shared()->text("Cancel"));
    view.buttons.push_back(Localization::shared()->text("Search"));
    const int cancelButton = rows + 1;
    const int fieldButton = rows + 2;
    // The back button acts as Close.
    view.staysOnPress = true;
    view.backButton = rows;
    view.onButton = [this, rows, cancelButton](int button) {
        if (button >= 0 && button < rows)
            selectRow(static_cast<size_t>(button));
        else if (button == rows)
            onButtonClose();
        else if (button == cancelButton)
            cancelSearch();
        else
            tapSearchField();
    };
    view.pushEasing = OverlayEasing::kEaseIn;

    const ShareScreenSize screen = ShareScreenSize::current();
    const Rects rects = controlsRect(screen);
    const float u = screen.unit();
    view.layoutWidth = screen.width();
    view.layoutHeight = screen.height();
    const ShareRect& list = rects.list;
    view.scrollBox = {list.x, list.y, list.width, list.height};
    // One wheel step scrolls one row.
    view.wheelStep = list.height / static_cast<float>(kShownRows);
    view.onScroll = [this](float points) { scrollBy(points); };
    // The rows first: the bars above cover a row scrolled under them.
    addRows(view, list, u, rows);
    addSearchBar(view, rects.searchBar, u, cancelButton, fieldButton);
    view.elements.push_back(ShareArt::titleBar(rects.titleBar));
    view.elements.push_back(ShareArt::title(view.title, rects.label, 20 * u));
    view.elements.push_back(ShareArt::closeButton(rects.close, rows));
    return view;
}

void FriendPicker::addRows(OverlayView& view, const ShareRect& list, float u, int rows) const
{
    // Ten rows share the list's height; those scrolled out of it are left out.
    const float rowHeight = list.height / static_cast<float>(kShownRows);
    const float listBottom = list.y + list.height;
    for (int i = 0; i < rows; ++i) {
        // m_scroll moves rows up. For example, with list.y 80, height 240, rows of 24 and scroll
        // 30, row 0 spans 50..74 and is skipped, and row 1 spans 74..98 with its box clipped to
        // 80..98.
        const float top = list.y + rowHeight * static_cast<float>(i) - m_scroll;
        if (top + rowHeight <= list.y || top >= listBottom)
            continue;
        // The row's touch box stays inside the list.
        const float boxTop = std::max(top, list.y);
        OverlayElement row =
            OverlayElement::fill(list.x, boxTop, list.width, std::min(top + rowHeight, listBottom) - boxTop, 255, 255, 255);
        row.button = i;
        view.elements.push_back(row);
        // The label uses the row's unclipped top; the bars added later cover any part above the
        // list.
        OverlayElement name = OverlayElement::label(view.buttons[static_cast<size_t>(i)], list.x + 12 * u, top,
                                                    list.width - 24 * u, rowHeight, 15 * u, 20, 20, 20);
        name.align = OverlayElement::kLeft;
        name.font = "Helvetica";
        view.elements.push_back(name);
        // This adds a 1-point divider at the bottom of the row, indented like the name.
        view.elements.push_back(OverlayElement::fill(list.x + 12 * u, top + rowHeight - 1, list.width - 12 * u, 1,
                                                     224, 224, 224));
    }
}

void FriendPicker::addSearchBar(OverlayView& view, const ShareRect& bar, float u, int cancelButton, int fieldButton)
{
    // The text field and its cancel button.
    view.elements.push_back(OverlayElement::fill(bar.x, bar.y, bar.width, bar.height, 201, 206, 214));
    // 94u is kept at the right for the cancel button, which is 72u wide and set 80u from the bar's
    // edge.
    const ShareRect box{bar.x + 8 * u, bar.y + 6 * u, bar.width - 94 * u, bar.height - 12 * u};
    OverlayElement fieldBox = OverlayElement::fill(box.x, box.y, box.width, box.height, 255, 255, 255);
    fieldBox.button = fieldButton;
    view.elements.push_back(fieldBox);
    // While the keyboard is held a caret shows where typing goes.
    OverlayElement typed = OverlayElement::label(m_searchText + (m_keyboard.held() ? "|" : ""), box.x + 8 * u,
                                                 box.y, box.width - 16 * u, box.height, 15 * u, 40, 40, 40);
    typed.align = OverlayElement::kLeft;
    typed.font = "Helvetica";
    view.elements.push_back(typed);
    OverlayElement cancel = OverlayElement::fill(bar.x + bar.width - 80 * u, box.y, 72 * u, box.height, 139, 151, 168);
    cancel.button = cancelButton;
    view.elements.push_back(cancel);
    view.elements.push_back(OverlayElement::label(view.buttons[static_cast<size_t>(cancelButton)], cancel.x,
                                                  cancel.y, cancel.width, cancel.height, 14 * u, 255, 255, 255));
}

float FriendPicker::scrollLimit() const
{
    const ShareRect list = controlsRect(ShareScreenSize::current()).list;
    const float rowHeight = list.height / static_cast<float>(kShownRows);
    // For example, 15 users at 24 each fill 360, so the limit is 360 - 240 = 120; fewer rows than
    // the list can hold give 0.
    return std::max(0.0f, rowHeight * static_cast<float>(m_users.size()) - list.height);
}

void FriendPicker::scrollBy(float points)
{
    const float scroll = std::clamp(m_scroll + points, 0.0f, scrollLimit());
    // A scroll that does not move after clamping skips the rebuild.
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    refresh();
}

void FriendPicker::searchTextDidChange(const std::string& text)
{
    m_searchText = text;
    // Clearing the text sends no search, and the last results stay listed.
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
    // Only the text and keyboard reset; m_users keeps the last results.
    m_searchText.clear();
    m_keyboard.release();
    refresh();
}

void FriendPicker::tapSearchField()
{
    if (!m_shown || m_keyboard.held())
        return;
    m_keyboard.take();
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
    // The chosen name comes from name for Tencent and nickname otherwise. It, the relogin flag and
    // the delegate are read before hide runs.
    const std::string name = field(m_users[row], m_searchType == 1 ? "name" : "nickname");
    const bool relogin = m_didReLogin;
    FriendPickerDelegate* delegate = m_delegate;
    hide(OverlaySide::kLeft);
    if (delegate)
        delegate->didSelectedUser(name, relogin);
}

void FriendPicker::onButtonClose()
{
    FriendPickerDelegate* delegate = m_delegate;
    hide(OverlaySide::kBottom);
    if (delegate)
        delegate->didClosePicker();
}

void FriendPicker::results(const Json::Value& users, const std::string& keyword)
{
    // A reply for an older keyword, or one that is empty or not an array, leaves the current list
    // as it is.
    if (keyword != m_searchText || !users.isArray() || users.empty())
        return;
    m_users.clear();
    for (const Json::Value& user : users)
        if (user.isObject())
            m_users.push_back(user);
    // New results start at the top.
    m_scroll = 0;
    refresh();
}

void FriendPicker::searchFailed(const std::string& keyword)
{
    if (keyword != m_searchText)
        return;
    // The client's own error text is shown when there is one, else the localized "Send Fail".
    std::string text = m_searchType == 1 ? m_tencent->GetErrorInfo() : m_sina->GetErrorInfo();
    const bool relogin = m_searchType == 1 ? m_tencent->IsNeedRelogin() : m_sina->IsNeedRelogin();
    if (text.empty())
        text = Localization::shared()->text("Send Fail");
    OverlayHost::shared()->showAlert("", text, Localization::shared()->text("OK"));
    if (!relogin)
        return;
    // When the client asks for it, SetChange(true) comes before Login on that client.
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
    // Tencent login failures show the same alert as Sina; the Sina client is passed only to fill
    // the parameter.
    sinaLoginFail(*m_sina);
}
