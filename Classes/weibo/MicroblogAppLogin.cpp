/*
 * Drives a web view through the network's authorise page. start loads the authorise address, and
 * didFinishLoad submits the chosen account's form once. shouldStartLoad catches the redirect and
 * takes the code from its query, exchange posts the code for a token, and answer reports the
 * single outcome by opening the game's response address. m_finished lets answer run only once, so
 * later page loads and late replies change nothing.
 */
#include "weibo/MicroblogAppLogin.h"

#include "weibo/JsonText.h"
#include "weibo/SinaWeibo.h"
#include "weibo/UrlEscape.h"

#include "platform/KSLog.h"
#include "platform/PlatformSettings.h"
#include "platform/UrlText.h"

#include <json/json.h>

MicroblogAppLogin::MicroblogAppLogin(const WeiboConfig& config, std::string state, OpenUrl open)
    : m_config(config), m_state(std::move(state)), m_open(std::move(open)), m_view(config.timeoutMs)
{
    m_view.setDelegate(this);
}

void MicroblogAppLogin::start()
{
    m_view.loadRequest(m_config.authorizeUrl + "?client_id=" + UrlEscape::encode(m_config.appKey) +
                       "&redirect_uri=" + UrlEscape::encode(m_config.redirect) + "&response_type=code");
}

bool MicroblogAppLogin::shouldStartLoad(const std::string& url)
{
    const std::string& back = m_config.redirect;
    const bool redirect = !back.empty() && url.compare(0, back.size(), back) == 0 &&
                          (url.size() == back.size() || url[back.size()] == '?');
    if (!redirect)
        return true;
    const auto query = UrlText::query(url);
    const auto code = query.find("code");
    // A missing or empty code fails the login. Either way false keeps the view from loading the
    // redirect page.
    if (code == query.end() || code->second.empty())
        answer(kFailed);
    else
        exchange(code->second);
    return false;
}

void MicroblogAppLogin::didFinishLoad()
{
    if (m_finished)
        return;
    // The authorisation page: one form per account; the program's own is pressed once.
    const std::string account = PlatformSettings::shared()->getString("microblog.appAccount");
    const std::vector<HtmlForm>& forms = m_view.forms();
    size_t chosen = forms.size();
    // Stops at the first form with a "uid" field equal to the setting. With no setting, any "uid"
    // field will do. chosen left at forms.size() means no form matched.
    for (size_t i = 0; i < forms.size() && chosen == forms.size(); ++i) {
        for (const auto& field : forms[i].fields) {
            if (field.first == "uid" && (account.empty() || field.second == account)) {
                chosen = i;
                break;
            }
        }
    }
    // Any page that finishes after the submission fails the login, as do no matching form and a
    // refused submit.
    if (m_submitted || chosen == forms.size() || !m_view.submitForm(chosen)) {
        answer(kFailed);
        return;
    }
    m_submitted = true;
}

void MicroblogAppLogin::didFailLoad(const std::string& error)
{
    kestrel::KSLog("microblog program: authorisation failed (%s)", error.c_str());
    answer(kFailed);
}

void MicroblogAppLogin::exchange(const std::string& code)
{
    m_queue.send(SinaWeibo::tokenRequest(m_config, code), [this](const HttpAnswer& reply) {
        Json::Value value;
        // The reply must have finished and be a JSON object with a non-empty token and uid.
        // expires_in may be empty and is passed on as it is.
        if (!reply.finished || !JsonText::parse(reply.body, value) || !value.isObject() ||
            JsonText::textOf(value["access_token"]).empty() || JsonText::textOf(value["uid"]).empty()) {
            answer(kFailed);
            return;
        }
        answer(0, JsonText::textOf(value["uid"]), JsonText::textOf(value["access_token"]),
               JsonText::textOf(value["expires_in"]));
    });
}

void MicroblogAppLogin::answer(int status, const std::string& uid, const std::string& token,
                               const std::string& expires)
{
    if (m_finished)
        return;
    m_finished = true;
    // Stops the view so a page still loading goes no further once the outcome is known.
    m_view.stopLoading();
    std::string url = "wb" + m_config.appKey + "://response?state=" + UrlEscape::encode(m_state) +
                      "&status=" + std::to_string(status);
    if (status == 0)
        url += "&uid=" + UrlEscape::encode(uid) + "&access_token=" + UrlEscape::encode(token) +
               "&expires_in=" + UrlEscape::encode(expires);
    if (m_open)
        m_open(url);
}
