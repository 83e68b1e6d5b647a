#include "weibo/WebLoginView.h"

#include "weibo/SecretRedaction.h"

#include "platform/KSLog.h"
#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"

WebLoginView::WebLoginView(const std::string& titleKey, const std::string& redirect, double pageSeconds,
                           long timeoutMs)
    : m_webView(timeoutMs), m_titleKey(titleKey), m_redirect(redirect), m_pageSeconds(pageSeconds)
{
    m_webView.setDelegate(this);
}

WebLoginView::~WebLoginView()
{
    m_webView.setDelegate(nullptr);
    m_webView.stopLoading();
    stopTimer();
    hideProgress();
    if (m_pageHandle)
        OverlayHost::shared()->dismiss(m_pageHandle);
}

bool WebLoginView::isRedirect(const std::string& url) const
{
    if (m_redirect.empty() || url.compare(0, m_redirect.size(), m_redirect) != 0)
        return false;
    return url.size() == m_redirect.size() || url[m_redirect.size()] == '?' || url[m_redirect.size()] == '#';
}

void WebLoginView::show()
{
    m_shown = true;
    const std::string url = pageUrl();
    kestrel::KSLog("login page %s", SecretRedaction::redact(url).c_str());
    m_webView.loadRequest(url);
}

bool WebLoginView::shouldStartLoad(const std::string& url)
{
    kestrel::KSLog("login page navigates to %s", SecretRedaction::redact(url).c_str());
    watch(url);
    return true;
}

void WebLoginView::didStartLoad()
{
    stopTimer();
    m_timer = PlatformQueue::shared()->post(m_pageSeconds, [this] {
        m_timer = 0;
        handleTimerCancel();
    });
    if (!m_progressHandle)
        m_progressHandle = OverlayHost::shared()->showProgress(Localization::shared()->text("Loading..."));
}

void WebLoginView::didFinishLoad()
{
    hideProgress();
    stopTimer();
    if (m_shown)
        showPage();
}

void WebLoginView::didFailLoad(const std::string& error)
{
    hideProgress();
    if (m_shown)
        loadFailed(error);
}

void WebLoginView::loadFailed(const std::string& error)
{
    kestrel::KSLog("login page failed: %s", error.c_str());
}

void WebLoginView::handleTimerCancel()
{
    hideProgress();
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
    m_webView.stopLoading();
    hideProgress();
    if (m_pageHandle) {
        const int handle = m_pageHandle;
        m_pageHandle = 0;
        OverlayHost::shared()->dismiss(handle);
    }
}

void WebLoginView::showPage()
{
    if (m_pageHandle)
        OverlayHost::shared()->dismiss(m_pageHandle);
    OverlayView view;
    view.kind = kOverlayKind;
    view.title = Localization::shared()->text(m_titleKey);
    view.message = HtmlForms::title(m_webView.pageText());
    for (const HtmlForm& form : m_webView.forms())
        view.buttons.push_back(form.caption.empty() ? std::string("OK") : form.caption);
    view.buttons.push_back(Localization::shared()->text("Close"));
    const size_t forms = m_webView.forms().size();
    view.onButton = [this, forms](int button) {
        m_pageHandle = 0;
        if (button >= 0 && static_cast<size_t>(button) < forms)
            m_webView.submitForm(static_cast<size_t>(button));
        else
            onButtonClose();
    };
    m_pageHandle = OverlayHost::shared()->show(view);
}

void WebLoginView::hideProgress()
{
    if (!m_progressHandle)
        return;
    const int handle = m_progressHandle;
    m_progressHandle = 0;
    OverlayHost::shared()->dismiss(handle);
}

void WebLoginView::stopTimer()
{
    if (m_timer)
        PlatformQueue::shared()->cancel(m_timer);
    m_timer = 0;
}
