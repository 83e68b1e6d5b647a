#pragma once

#include "weibo/HtmlForms.h"
#include "weibo/HttpRequestQueue.h"

#include <memory>
#include <string>
#include <vector>

// Told what a web view does; every method runs on the main thread.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked for the first address of each navigation and every redirect;
    // false stops the navigation there.
    virtual bool shouldStartLoad(const std::string& url) = 0;
    virtual void didStartLoad() {}
    virtual void didFinishLoad() {}
    virtual void didFailLoad(const std::string& /*error*/) {}
};

// A web view without drawing: loads pages over HTTP with the shared cookie
// store, follows redirects itself (asking the delegate before each), and
// keeps the page's text and forms so that a form can be sent as a player's
// press would send it. One navigation at a time; a new one replaces it.
class WebView {
public:
    static constexpr int kMaxRedirects = 10;

    explicit WebView(long timeoutMs = 20000, CookieStore* cookies = nullptr);

    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }
    void loadRequest(const std::string& url);
    // Sends form `index` of the page; false when there is no such form.
    bool submitForm(size_t index);
    // Drops the running navigation; its answer is ignored.
    void stopLoading();
    bool isLoading() const { return m_loading; }

    const std::string& pageUrl() const { return m_pageUrl; }
    const std::string& pageText() const { return m_pageText; }
    const std::vector<HtmlForm>& forms() const { return m_forms; }

    // A reference resolved against a base address.
    static std::string resolve(const std::string& base, const std::string& reference);

private:
    void navigate(HttpRequest request, int redirects, bool first);
    void answered(const std::string& url, const HttpAnswer& answer, int redirects, unsigned generation);

    HttpRequestQueue m_queue;
    WebViewDelegate* m_delegate = nullptr;
    long m_timeoutMs;
    bool m_loading = false;
    unsigned m_generation = 0;
    std::string m_pageUrl;
    std::string m_pageText;
    std::vector<HtmlForm> m_forms;
};
