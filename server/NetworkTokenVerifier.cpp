/*
 * Checks a uid's access token by posting it to the token-info path under the origin and path split
 * from the base at construction; a base that does not split leaves the origin empty, and every
 * check is then Unavailable. No answer, a 5xx, or a 200 whose body is no JSON object means the
 * service is unavailable. Any other answer refuses unless it names the same uid with life left.
 */
#include "NetworkTokenVerifier.h"

#include <httplib.h>
#include <json/json.h>

#include <exception>
#include <memory>

namespace {

constexpr time_t kTimeoutSeconds = 5;

// The uid may come as a string or as an unsigned integer; anything else gives an empty text.
std::string uidText(const Json::Value& uid)
{
    if (uid.isString())
        return uid.asString();
    if (uid.isUInt64())
        return std::to_string(uid.asUInt64());
    return {};
}

bool parseObject(const std::string& body, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    // Strict mode refuses comments, duplicate keys and text after the value.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(body.data(), body.data() + body.size(), &root, nullptr) && root.isObject();
    } catch (const std::exception&) {
        return false;  // nested too deep for the reader
    }
}

}  // namespace

NetworkTokenVerifier::NetworkTokenVerifier(const std::string& apiBase)
{
    if (!splitBase(apiBase, m_origin, m_path))
        m_origin.clear();
}

bool NetworkTokenVerifier::splitBase(const std::string& apiBase, std::string& origin, std::string& path)
{
    const size_t schemeEnd = apiBase.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    const std::string scheme = apiBase.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https")
        return false;
    if (apiBase.find_first_of("?#") != std::string::npos)
        return false;
    const size_t pathStart = apiBase.find('/', schemeEnd + 3);
    origin = apiBase.substr(0, pathStart);
    path = pathStart == std::string::npos ? std::string() : apiBase.substr(pathStart);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return origin.size() > schemeEnd + 3;
}

TokenVerifier::Result NetworkTokenVerifier::verify(const std::string& uid,
                                                   const std::string& accessToken)
{
    if (m_origin.empty())
        return Result::Unavailable;
    httplib::Client client(m_origin);
    if (!client.is_valid())
        return Result::Unavailable;
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(kTimeoutSeconds);
    client.set_read_timeout(kTimeoutSeconds);
    client.set_write_timeout(kTimeoutSeconds);

    const httplib::Params form{{"access_token", accessToken}};
    const auto answer = client.Post((m_path + "/oauth2/get_token_info").c_str(), form);
    if (!answer || answer->status >= 500)
        return Result::Unavailable;

    Json::Value root;
    if (!parseObject(answer->body, root))
        return answer->status == 200 ? Result::Unavailable : Result::Refused;
    if (answer->status != 200 || root.isMember("error_code"))
        return Result::Refused;
    const Json::Value& expiresIn = root["expire_in"];
    // A missing or non-integer expire_in is let through; only an integer of zero or less refuses.
    if (expiresIn.isIntegral() && expiresIn.asInt64() <= 0)
        return Result::Refused;
    return uidText(root["uid"]) == uid ? Result::Verified : Result::Refused;
}
