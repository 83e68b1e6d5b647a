/*
 * Supplies the behaviour shared by the web login pages: a web view whose callbacks feed each
 * navigation to the subclass's watch(), a page-load timer, and an overlay page rebuilt from the
 * current state. Each state change (shown, page loaded, loading note) calls showPage, which
 * presents the whole rebuilt view again under the same handle. Closing stops loading and the timer
 * and reveals the overlay toward the named side. The destructor dismisses a page still up.
 */
#include "weibo/WebLoginView.h"

#include "weibo/SecretRedaction.h"
#include "weibo/ShareArt.h"

#include "platform/KSLog.h"
#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"

#include <algorithm>

WebLoginView::WebLoginView(const std::string& titleKey, const std::string& redirect, double pageSeconds,
                           long timeoutMs)
    : m_webView(timeoutMs), m_titleKey(titleKey), m_redirect(redirect), m_pageSeconds(pageSeconds)
{
    // The view takes its own web view's callbacks; the destructor clears this before the members
    // are destroyed.
    m_webView.setDelegate(this);
}

WebLoginView::~WebLoginView()
{
    m_webView.setDelegate(nullptr);
    m_webView.stopLoading();
    stopTimer();
    // A page never closed is dismissed, so the overlay keeps no button callback that captures this
    // destroyed object.
    if (m_pageHandle)
        OverlayHost::shared()->dismiss(m_pageHandle);
}

bool WebLoginView::isRedirect(const std::string& url) const
{
    if (m_redirect.empty() || url.compare(0, m_redirect.size(), m_redirect) != 0)
        return false;
    return url.size() == m_redirect.size() || url[m_redirect.size()] == '?' || url[m_redirect.size()] == '#';
}

LoginViewRects WebLoginView::controlsRect(ShareScreenSize screen, bool widens)
{
    // Tablets get fixed rectangles. Phones use a 480-wide base whose widths and the third
    // rectangle's x grow by screen.extra() when widens is set.
    if (screen.kind == ShareScreenSize::kTablet)
        return {{0, 0, 1024, 80}, {412, 0, 200, 80}, {924, 0, 100, 80}, {0, 80, 1024, 682}};
    const float w = widens ? screen.extra() : 0.0f;
    return {{0, 0, 480 + w, 40}, {190, 0, 100 + w, 40}, {430 + w, 0, 50, 40}, {0, 40, 480 + w, 277}};
}

void WebLoginView::show()
{
    // m_shown is set before showPage, which presents only while shown. m_pageLoaded is cleared so
    // the earlier page's forms are not drawn.
    m_shown = true;
    m_pageLoaded = false;
    showPage();
    const std::string url = pageUrl();
    kestrel::KSLog("login page %s", SecretRedaction::redact(url).c_str());
    m_webView.loadRequest(url);
}

bool WebLoginView::shouldStartLoad(const std::string& url)
{
    kestrel::KSLog("login page navigates to %s", SecretRedaction::redact(url).c_str());
    watch(url);
    // Every navigation is allowed; watch only observes, and a subclass closes the view itself when
    // it sees its redirect.
    return true;
}

void WebLoginView::didStartLoad()
{
    stopTimer();
    // Each load start replaces the previous timer. If neither finish nor failure comes within
    // m_pageSeconds, the note is hidden and the wait logged, but the page stays open.
    m_timer = PlatformQueue::shared()->post(m_pageSeconds, [this] {
        // Zeroed first so a later stopTimer does not cancel an id that has already run.
        m_timer = 0;
        handleTimerCancel();
    });
    setLoadingNote(true);
}

void WebLoginView::didFinishLoad()
{
    stopTimer();
    m_pageLoaded = true;
    setLoadingNote(false);
}

void WebLoginView::didFailLoad(const std::string& error)
{
    stopTimer();
    setLoadingNote(false);
    // Failures that arrive after close are not passed to loadFailed.
    if (m_shown)
        loadFailed(error);
}

void WebLoginView::loadFailed(const std::string& error)
{
    kestrel::KSLog("login page failed: %s", error.c_str());
}

void WebLoginView::handleTimerCancel()
{
    setLoadingNote(false);
    kestrel::KSLog("login page not loaded in %.0f s", m_pageSeconds);
}

void WebLoginView::onButtonClose()
{
    stopTimer();
    close("bottom");
}

void WebLoginView::close(const std::string& side)
{
    m_closeSide = side;
    m_shown = false;
    m_loadingNote = false;
    stopTimer();
    m_webView.stopLoading();
    // The handle is zeroed before reveal, so a later showPage or the destructor neither presents
    // nor dismisses this page again.
    if (m_pageHandle) {
        const int handle = m_pageHandle;
        m_pageHandle = 0;
        // Any side text other than "top", such as the close button's "bottom", maps to kBottom.
        OverlayHost::shared()->reveal(handle, side == "top" ? OverlaySide::kTop : OverlaySide::kBottom);
    }
}

void WebLoginView::showPage()
{
    // While hidden nothing is presented; while shown, the current handle is passed back with the
    // rebuilt view.
    if (m_shown)
        m_pageHandle = OverlayHost::shared()->present(m_pageHandle, pageView(), kPushFrom);
}

void WebLoginView::setLoadingNote(bool shown)
{
    m_loadingNote = shown;
    showPage();
}

bool WebLoginView::showsLoadingNote(const OverlayView& view)
{
    return std::any_of(view.elements.begin(), view.elements.end(),
                       [](const OverlayElement& element) { return element.tag == kLoadingNoteTag; });
}

OverlayView WebLoginView::pageView()
{
    OverlayView view;
    view.kind = kOverlayKind;
    // Kept on every redraw: the page's record tells how it came in.
    view.pushFrom = kPushFrom;
    view.pushEasing = OverlayEasing::kEaseIn;
    view.pushSeconds = kPushSeconds;
    view.title = Localization::shared()->text(m_titleKey);
    // Until its first page has come the view shows nothing of an earlier one.
    static const std::vector<HtmlForm> kNoForms;
    // m_pageLoaded stays false from show until the first finished load, so a reopened view shows
    // neither the earlier page's forms nor its title.
    const std::vector<HtmlForm>& pageForms = m_pageLoaded ? m_webView.forms() : kNoForms;
    view.message = m_pageLoaded ? HtmlForms::title(m_webView.pageText()) : std::string();
    for (const HtmlForm& form : pageForms)
        view.buttons.push_back(form.caption.empty() ? std::string("OK") : form.caption);
    view.buttons.push_back(Localization::shared()->text("Close"));
    const int forms = static_cast<int>(pageForms.size());
    view.staysOnPress = true;
    // The close entry comes after the forms, so index forms is the back button: with two forms, 0
    // and 1 submit and 2 closes.
    view.backButton = forms;
    view.onButton = [this, forms](int button) {
        // Any index outside the form range, the back button included, closes the page.
        if (button >= 0 && button < forms)
            m_webView.submitForm(static_cast<size_t>(button));
        else
            onButtonClose();
    };

    const ShareScreenSize screen = ShareScreenSize::current();
    const LoginViewRects rects = controlsRect(screen, widensOnTallPhones());
    const float u = screen.unit();
    view.layoutWidth = screen.width();
    view.layoutHeight = screen.height();
    const ShareRect& web = rects.web;
    view.elements.push_back(OverlayElement::fill(web.x, web.y, web.width, web.height, 255, 255, 255));
    OverlayElement heading =
        OverlayElement::label(view.message, web.x + 10 * u, web.y + 8 * u, web.width - 20 * u, 28 * u, 16 * u, 60, 60, 60);
    view.elements.push_back(heading);
    // The page's buttons, one a row, as a browser draws plain form buttons;
    // many of them share the page's height.
    const float pitch = forms > 0 ? std::min(38 * u, (web.height - 50 * u) / static_cast<float>(forms)) : 0;
    // Text is at most half the row pitch, so crowded rows shrink their captions.
    const float fontSize = std::min(15 * u, pitch * 0.5f);
    for (int i = 0; i < forms; ++i) {
        const ShareRect row{web.x + web.width / 2 - 130 * u, web.y + 44 * u + pitch * static_cast<float>(i), 260 * u,
                            pitch * 0.8f};
        OverlayElement edge = OverlayElement::fill(row.x, row.y, row.width, row.height, 150, 150, 150);
        // Only the outer edge element carries the button index; the inner fill and the label carry
        // none.
        edge.button = i;
        view.elements.push_back(edge);
        view.elements.push_back(
            OverlayElement::fill(row.x + u, row.y + u, row.width - 2 * u, row.height - 2 * u, 238, 238, 238));
        view.elements.push_back(OverlayElement::label(view.buttons[static_cast<size_t>(i)], row.x, row.y, row.width,
                                                      row.height, fontSize, 30, 30, 30));
    }
    if (m_loadingNote)
        addLoadingNote(view, web, u);
    view.elements.push_back(ShareArt::titleBar(rects.titleBar));
    view.elements.push_back(ShareArt::title(view.title, rects.label, 20 * u));
    // The close button gets the form count, the same index view.backButton uses.
    view.elements.push_back(ShareArt::closeButton(rects.close, forms));
    return view;
}

void WebLoginView::addLoadingNote(OverlayView& view, const ShareRect& web, float unit) const
{
    // A dark square in the middle of the web view, as an activity note.
    const float side = kLoadingNoteWidth * unit;
    const float x = web.x + (web.width - side) / 2;
    const float y = web.y + (web.height - side) / 2;
    OverlayElement box = OverlayElement::fill(x, y, side, side, 0, 0, 0, 180);
    // The tag lets showsLoadingNote find this square in a built view.
    box.tag = kLoadingNoteTag;
    view.elements.push_back(box);
    view.elements.push_back(OverlayElement::label(Localization::shared()->text("Loading..."), x, y, side, side,
                                                  11 * unit, 255, 255, 255));
}

void WebLoginView::stopTimer()
{
    if (m_timer)
        PlatformQueue::shared()->cancel(m_timer);
    // Zeroed even when no timer was set, so m_timer is 0 whenever no callback is pending.
    m_timer = 0;
}
