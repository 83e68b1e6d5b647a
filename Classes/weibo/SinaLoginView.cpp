/*
 * Builds the authorize address from the config and watches each address the page loads, closing on
 * an error or handing over a code from the redirect.
 */
#include "weibo/SinaLoginView.h"

#include "weibo/UrlEscape.h"

#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "platform/UrlText.h"

SinaLoginView::SinaLoginView(const WeiboConfig& config)
    : WebLoginView("Sina", config.redirect, config.sinaPageSeconds, config.timeoutMs), m_config(config)
{
}

std::string SinaLoginView::pageUrl() const
{
    return m_config.authorizeUrl + "?client_id=" + UrlEscape::encode(m_config.appKey) +
           "&redirect_uri=" + UrlEscape::encode(m_config.redirect) + "&response_type=code&display=mobile";
}

void SinaLoginView::watch(const std::string& url)
{
    const auto query = UrlText::query(url);
    // Tested before the redirect check, so an error parameter in any address closes the page.
    if (query.count("error_code")) {
        onButtonClose();
        return;
    }
    if (!isRedirect(url))
        return;
    const auto code = query.find("code");
    if (code == query.end())
        return;
    const std::string value = code->second;
    // The page closes before the delegate learns the code.
    close("top");
    if (m_delegate)
        m_delegate->didReceiveAuthorizeCode(value);
}

void SinaLoginView::loadFailed(const std::string& error)
{
    // The base handling runs first, then the alert.
    WebLoginView::loadFailed(error);
    OverlayHost::shared()->showAlert("", Localization::shared()->text("Login fail"), Localization::shared()->text("OK"));
}
