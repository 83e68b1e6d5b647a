#pragma once

#include "weibo/ShareScreenSize.h"
#include "weibo/WebView.h"

#include "platform/OverlayView.h"

#include <cstdint>
#include <string>

// The boxes of a login page's parts, in points.
struct LoginViewRects {
    ShareRect titleBar, label, close, web;
};

// A network's login page: a full-screen view pushed over the game with a
// title bar (the network's name and a close button) over the web view, which
// shows the page's title and its buttons. It watches every address the
// page navigates to (watch) and closes itself when one carries the result.
// The view is up from the start: while a page loads a "Loading..." note
// stands over the web view, hidden after the page's time limit even when the
// page goes on loading; the close button and the back key close the view
// meanwhile too. Main thread.
class WebLoginView : public WebViewDelegate {
public:
    static constexpr const char* kOverlayKind = "weblogin";
    // Tag of the loading note's box among the view's elements.
    static constexpr int kLoadingNoteTag = 7070;
    static constexpr float kLoadingNoteWidth = 70;
    // Pushed in from the top, quickly, slow at the start.
    static constexpr OverlaySide kPushFrom = OverlaySide::kTop;
    static constexpr float kPushSeconds = 0.1f;

    ~WebLoginView() override;

    // Shows the view and loads the login page.
    void show();
    // The close button: closes without a result.
    void onButtonClose();
    bool isShown() const { return m_shown; }
    // Side of the last closing transition ("top" with a result, "bottom"
    // otherwise); "" while never closed.
    const std::string& lastCloseSide() const { return m_closeSide; }
    // The handle of the page's overlay view, or 0.
    int pageHandle() const { return m_pageHandle; }
    // Whether a shown login page carries its loading note.
    static bool showsLoadingNote(const OverlayView& view);
    WebView& webView() { return m_webView; }
    const std::string& redirect() const { return m_redirect; }

    // Where the parts go on a screen; `widens`: the page takes the 4-inch
    // phones' extra width.
    static LoginViewRects controlsRect(ShareScreenSize screen, bool widens);

    // Whether an address is the redirect address or under it (followed by
    // "?", "#" or nothing).
    bool isRedirect(const std::string& url) const;

    bool shouldStartLoad(const std::string& url) override;
    void didStartLoad() override;
    void didFinishLoad() override;
    void didFailLoad(const std::string& error) override;

protected:
    WebLoginView(const std::string& titleKey, const std::string& redirect, double pageSeconds, long timeoutMs);

    // The page address to load.
    virtual std::string pageUrl() const = 0;
    // Acts on a navigated address (after it was logged).
    virtual void watch(const std::string& url) = 0;
    virtual void loadFailed(const std::string& error);
    // The page takes the 4-inch phones' extra width.
    virtual bool widensOnTallPhones() const { return true; }
    void close(const std::string& side);

private:
    void showPage();
    OverlayView pageView();
    void addLoadingNote(OverlayView& view, const ShareRect& web, float unit) const;
    void setLoadingNote(bool shown);
    void stopTimer();
    void handleTimerCancel();

    WebView m_webView;
    std::string m_titleKey;
    std::string m_redirect;
    double m_pageSeconds;
    bool m_shown = false;
    int m_pageHandle = 0;
    bool m_loadingNote = false;
    // A page has come since the view was last shown.
    bool m_pageLoaded = false;
    uint64_t m_timer = 0;
    std::string m_closeSide;
};
