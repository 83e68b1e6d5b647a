/*
 * Builds the implicit-grant authorise address from the configured key and redirect, and checks
 * each navigation for the redirect whose fragment carries the token. The base view supplies the
 * page, the timer and the overlay.
 */
#include "weibo/TencentLoginView.h"

#include "weibo/UrlEscape.h"

#include "platform/Localization.h"
#include "platform/OverlayHost.h"

TencentLoginView::TencentLoginView(const WeiboConfig& config)
    : WebLoginView("Tencent", config.secondRedirect, config.tencentPageSeconds, config.timeoutMs), m_config(config)
{
}

std::string TencentLoginView::pageUrl() const
{
    return m_config.secondAuthorizeUrl + "?response_type=token&client_id=" + UrlEscape::encode(m_config.secondAppKey) +
           "&redirect_uri=" + UrlEscape::encode(m_config.secondRedirect);
}

void TencentLoginView::watch(const std::string& url)
{
    if (!isRedirect(url))
        return;
    const size_t hash = url.find('#');
    if (hash == std::string::npos)
        return;
    static const std::string kMarker = "access_token=";
    // The search starts at the '#', so an "access_token=" in the query part is ignored.
    const size_t marker = url.find(kMarker, hash);
    if (marker == std::string::npos)
        return;
    const std::string text = url.substr(marker + kMarker.size());
    // The view is closed before the delegate is told, so the delegate finds the page already gone.
    close("top");
    if (m_delegate)
        m_delegate->didReceiveAccessToken(text);
}

void TencentLoginView::loadFailed(const std::string& error)
{
    WebLoginView::loadFailed(error);
    OverlayHost::shared()->showAlert("", error, Localization::shared()->text("OK"));
}
