/*
 * Builds the fake network's answer texts from plain values. JSON comes out on one line with
 * non-ASCII text written as raw UTF-8. createdAt renders times as fixed +0800 dates. The login
 * page is assembled from strings, with every inserted value passed through htmlEscape.
 */
#include "FakeNetworkText.h"

#include <json/json.h>

#include <ctime>

std::string FakeNetworkText::json(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// Escapes the five characters that could end element text or either kind of quoted attribute
// value.
std::string FakeNetworkText::htmlEscape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string FakeNetworkText::openId(const std::string& uid)
{
    // "1001" becomes "op1001".
    return "op" + uid;
}

std::string FakeNetworkText::createdAt(int64_t seconds)
{
    // Shifts by eight hours before the UTC breakdown so the fields match the "+0800" written.
    // Seconds 0 give "Thu Jan 01 08:00:00 +0800 1970".
    const time_t local = static_cast<time_t>(seconds + 8 * 3600);
    std::tm parts{};
    gmtime_r(&local, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S +0800 %Y", &parts);
    return text;
}

std::string FakeNetworkText::loginPage(const std::string& action, const std::string& clientId,
                                       const std::string& redirect,
                                       const std::vector<FakeNetworkState::User>& users)
{
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width\"><title>授权登录</title></head>\n"
        "<body style=\"font-family:sans-serif;text-align:center\">\n<h2>授权登录</h2>\n";
    // With no accounts the page shows a message and no forms.
    if (users.empty())
        page += "<p>没有帐号</p>\n";
    for (const auto& user : users) {
        // One form per user. Each posts client_id, redirect_uri and that user's uid as hidden
        // fields to `action`.
        page += "<form method=\"post\" action=\"" + htmlEscape(action) + "\">"
                "<input type=\"hidden\" name=\"client_id\" value=\"" + htmlEscape(clientId) + "\">"
                "<input type=\"hidden\" name=\"redirect_uri\" value=\"" + htmlEscape(redirect) + "\">"
                "<input type=\"hidden\" name=\"uid\" value=\"" + htmlEscape(user.uid) + "\">"
                "<button type=\"submit\">登录: " + htmlEscape(user.name) + "</button></form>\n";
    }
    page += "</body></html>\n";
    return page;
}
