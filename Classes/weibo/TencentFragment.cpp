/*
 * Splits the second network's login fragment by finding its markers in order and cutting out the
 * text between them. All fields go into a local copy first, so a failed parse leaves the caller's
 * object as it was.
 */
#include "weibo/TencentFragment.h"

#include "weibo/TextNumber.h"

#include "platform/UrlText.h"

namespace {

// The text from start up to the marker at end, without the '&' before it.
std::string between(const std::string& text, size_t start, size_t end)
{
    // Drops the '&' that separates a field from the next marker. For "abc&expires_in=60", expires
    // is 4 and text[3] is '&', so the token becomes "abc". An empty or inverted range gives "".
    if (end > start && text[end - 1] == '&')
        --end;
    return end > start ? text.substr(start, end - start) : std::string();
}

} // namespace

bool TencentFragment::parse(const std::string& text, TencentFragment& out)
{
    static const std::string kExpires = "expires_in=";
    static const std::string kOpenId = "openid=";
    static const std::string kOpenKey = "openkey=";
    static const std::string kNick = "nick=";

    const size_t expires = text.find(kExpires);
    if (expires == std::string::npos)
        return false;
    const size_t openId = text.find(kOpenId, expires + kExpires.size());
    if (openId == std::string::npos)
        return false;
    const size_t openKey = text.find(kOpenKey, openId + kOpenId.size());
    if (openKey == std::string::npos)
        return false;
    const size_t nick = text.find(kNick, openId + kOpenId.size());
    if (nick == std::string::npos)
        return false;

    TencentFragment result;
    result.accessToken = between(text, 0, expires);
    result.expiresIn = textToInt(between(text, expires + kExpires.size(), openId));
    result.openId = between(text, openId + kOpenId.size(), openKey);
    const size_t nickStart = nick + kNick.size();
    // Without a following '&' the nick runs to the end of the text; it is cut first and
    // percent-decoded afterwards.
    const size_t nickEnd = text.find('&', nickStart);
    result.nick = UrlText::percentDecode(
        text.substr(nickStart, nickEnd == std::string::npos ? std::string::npos : nickEnd - nickStart));
    // Checked only after every field is cut. An expiry that is not a number still passes here and
    // becomes 0 through textToInt.
    if (result.accessToken.empty() || result.openId.empty())
        return false;
    out = result;
    return true;
}
