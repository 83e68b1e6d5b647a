/*
 * Issues a random state token for each outgoing message and remembers its kind. handleOpenURL
 * accepts an answer address only when its scheme starts with "wb" and its "state" matches an
 * outstanding token. Each token is consumed once, and the answer's query fields are passed to the
 * delegate.
 */
#include "platform/LocalSharingLibrary.h"

#include "platform/PlatformSettings.h"
#include "platform/RandomSource.h"
#include "platform/UrlText.h"

#include "platform/KSLog.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The whole text as a decimal int; -1 (failure) otherwise.
int statusOf(const std::string& text)
{
    // Example: "200" gives 200, while "", "20x" and out-of-range numbers give -1.
    if (text.empty())
        return -1;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        return -1;
    return static_cast<int>(value);
}

} // namespace

std::string LocalSharingLibrary::issueRequest(SharingResponse::Kind kind)
{
    // Unguessable, and unique even if the random source repeats itself.
    char state[32];
    // Two random words of 8 hex digits each plus the serial in hex. That is at most 24 characters,
    // within the 32-byte buffer.
    std::snprintf(state, sizeof state, "%08x%08x%x", RandomSource::shared()->next32(),
                  RandomSource::shared()->next32(), ++m_serial);
    // The token is kept until its answer arrives.
    m_requests[state] = kind;
    return state;
}

bool LocalSharingLibrary::handleOpenURL(const std::string& url, SharingDelegate* delegate)
{
    if (UrlText::scheme(url).compare(0, 2, "wb") != 0)
        return false;
    const std::map<std::string, std::string> query = UrlText::query(url);
    auto state = query.find("state");
    auto request = state == query.end() ? m_requests.end() : m_requests.find(state->second);
    // A missing or unknown state is refused, and so is a second answer with the same state.
    if (request == m_requests.end()) {
        kestrel::KSLog("sharing: answer to no request refused (%s)", UrlText::schemeAndHost(url).c_str());
        return false;
    }
    SharingResponse response;
    response.kind = request->second;
    // Erased before the delegate is called, so each request is answered at most once.
    m_requests.erase(request);
    auto read = [&query](const char* name) {
        auto found = query.find(name);
        return found == query.end() ? std::string() : found->second;
    };
    // An absent status reads as "", which gives -1. Absent text fields stay empty.
    response.statusCode = statusOf(read("status"));
    response.userId = read("uid");
    response.accessToken = read("access_token");
    response.expiresIn = read("expires_in");
    // Without a delegate, the answer is still consumed and the call returns true.
    if (delegate)
        delegate->didReceiveWeiboResponse(response);
    return true;
}

bool LocalSharingLibrary::isAppInstalled() const
{
    // Reported as not installed unless the setting says otherwise.
    return PlatformSettings::shared()->getBool("microblog.appInstalled", false);
}

std::string LocalSharingLibrary::sendMessage(const std::string& text, const std::string& image)
{
    m_messages.push_back(Message{text, image});
    kestrel::KSLog("sharing: message of %zu bytes of text and %zu of picture sent", text.size(), image.size());
    // The returned state is the token the answer address must carry.
    return issueRequest(SharingResponse::kSendMessage);
}
