/*
 * Loads pages for a headless web view: navigate sends a request through the queue, and answered
 * either follows a 3xx redirect by resolving its Location against the answered address, or stores
 * the page address, text and parsed forms and tells the delegate. A generation counter, raised by
 * each new navigation and by stopLoading, travels with every request so answers of replaced or
 * stopped navigations are dropped.
 */
#include "weibo/WebView.h"

#include "weibo/SecretRedaction.h"

#include "platform/KSLog.h"

WebView::WebView(long timeoutMs, CookieStore* cookies) : m_queue(cookies), m_timeoutMs(timeoutMs) {}

std::string WebView::resolve(const std::string& base, const std::string& reference)
{
    if (reference.find("://") != std::string::npos)
        return reference;
    const size_t scheme = base.find("://");
    if (scheme == std::string::npos)
        return reference;
    // With no path after the host, pathStart is npos and the origin is the whole base.
    const size_t pathStart = base.find('/', scheme + 3);
    const std::string origin = base.substr(0, pathStart);
    if (reference.compare(0, 2, "//") == 0)
        return base.substr(0, scheme + 1) + reference;
    if (!reference.empty() && reference[0] == '/')
        return origin + reference;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (reference.empty())
        return origin + path;
    if (reference[0] == '?' || reference[0] == '#')
        return origin + path + reference;
    return origin + path.substr(0, path.rfind('/') + 1) + reference;
}

void WebView::loadRequest(const std::string& url)
{
    HttpRequest request;
    request.url = url;
    navigate(request, 0, true);
}

bool WebView::submitForm(size_t index)
{
    if (index >= m_forms.size())
        return false;
    const HtmlForm form = m_forms[index];
    HttpRequest request;
    request.url = resolve(m_pageUrl, form.action);
    if (form.method == "post") {
        request.method = HttpRequest::kPost;
        request.fields = form.fields;
    } else {
        const std::string query = HttpRequestQueue::formBody(form.fields);
        // A get form drops the action's own query and fragment and appends the encoded fields,
        // with no "?" when there are none.
        request.url = request.url.substr(0, request.url.find_first_of("?#")) + (query.empty() ? "" : "?" + query);
    }
    navigate(request, 0, true);
    return true;
}

void WebView::stopLoading()
{
    ++m_generation;
    m_loading = false;
}

void WebView::navigate(HttpRequest request, int redirects, bool first)
{
    if (first)
        ++m_generation;
    // Redirect steps pass first as false, so they keep the generation and their answers still
    // count.
    const unsigned generation = m_generation;
    kestrel::KSLog("web view: %s", SecretRedaction::redact(request.url).c_str());
    if (m_delegate && !m_delegate->shouldStartLoad(request.url)) {
        m_loading = false;
        return;
    }
    // The delegate may call loadRequest or stopLoading from shouldStartLoad, which raises the
    // generation and retires this navigation.
    if (generation != m_generation)
        return;  // the delegate started or stopped something else
    if (first && m_delegate) {
        m_loading = true;
        m_delegate->didStartLoad();
        if (generation != m_generation)
            return;
    }
    m_loading = true;
    request.timeoutMs = m_timeoutMs;
    const std::string url = request.url;
    m_queue.send(request, [this, url, redirects, generation](const HttpAnswer& answer) {
        answered(url, answer, redirects, generation);
    });
}

void WebView::answered(const std::string& url, const HttpAnswer& answer, int redirects, unsigned generation)
{
    if (generation != m_generation)
        return;
    if (!answer.finished) {
        m_loading = false;
        if (m_delegate)
            m_delegate->didFailLoad(answer.error);
        return;
    }
    if (answer.status >= 300 && answer.status < 400 && !answer.location.empty()) {
        // redirects counts hops already followed, so ten are followed and the eleventh 3xx fails
        // the load.
        if (redirects >= kMaxRedirects) {
            m_loading = false;
            if (m_delegate)
                m_delegate->didFailLoad("too many redirects");
            return;
        }
        HttpRequest next;
        next.url = resolve(url, answer.location);
        navigate(next, redirects + 1, false);
        return;
    }
    m_loading = false;
    m_pageUrl = url;
    m_pageText = answer.body;
    m_forms = HtmlForms::parse(answer.body);
    if (m_delegate)
        m_delegate->didFinishLoad();
}
