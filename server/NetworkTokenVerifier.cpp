#include "NetworkTokenVerifier.h"

#include <httplib.h>
#include <json/json.h>

#include <memory>

namespace {

constexpr time_t kTimeoutSeconds = 5;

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
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(body.data(), body.data() + body.size(), &root, nullptr) && root.isObject();
}

}  // namespace

NetworkTokenVerifier::NetworkTokenVerifier(std::string apiBase) : m_apiBase(std::move(apiBase)) {}

TokenVerifier::Result NetworkTokenVerifier::verify(const std::string& uid,
                                                   const std::string& accessToken)
{
    httplib::Client client(m_apiBase);
    if (!client.is_valid())
        return Result::Unavailable;
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(kTimeoutSeconds);
    client.set_read_timeout(kTimeoutSeconds);
    client.set_write_timeout(kTimeoutSeconds);

    const httplib::Params form{{"access_token", accessToken}};
    const auto answer = client.Post("/oauth2/get_token_info", form);
    if (!answer || answer->status >= 500)
        return Result::Unavailable;

    Json::Value root;
    if (!parseObject(answer->body, root))
        return answer->status == 200 ? Result::Unavailable : Result::Refused;
    if (answer->status != 200 || root.isMember("error_code"))
        return Result::Refused;
    const Json::Value& expiresIn = root["expire_in"];
    if (expiresIn.isIntegral() && expiresIn.asInt64() <= 0)
        return Result::Refused;
    return uidText(root["uid"]) == uid ? Result::Verified : Result::Refused;
}
