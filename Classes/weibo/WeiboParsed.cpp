#include "weibo/WeiboParsed.h"

#include "weibo/JsonText.h"

#include <json/json.h>

#include <cstdlib>

namespace {

// Text or a whole number as text; empty otherwise.
std::string textOf(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    if (value.isInt64())
        return std::to_string(value.asInt64());
    return {};
}

int codeOf(const Json::Value& root)
{
    if (!root.isObject())
        return 0;
    const Json::Value& code = root["error_code"];
    if (code.isInt())
        return code.asInt();
    if (code.isString())
        return std::atoi(code.asCString());
    return 0;
}

}  // namespace

int WeiboParsed::errorCodeOf(const std::string& text)
{
    Json::Value root;
    return JsonText::parse(text, root) ? codeOf(root) : 0;
}

std::shared_ptr<WeiboParsed> WeiboParsed::parse(Kind kind, const std::string& text)
{
    auto parsed = std::make_shared<WeiboParsed>();
    parsed->kind = kind;
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject())
        return parsed;
    switch (kind) {
    case Kind::OAuth:
        parsed->accessToken = textOf(root["access_token"]);
        parsed->uid = textOf(root["uid"]);
        parsed->expiresIn = textOf(root["expires_in"]);
        break;
    case Kind::User:
        parsed->id = textOf(root["idstr"]);
        if (parsed->id.empty())
            parsed->id = textOf(root["id"]);
        parsed->name = textOf(root["screen_name"]);
        parsed->picture = textOf(root["profile_image_url"]);
        break;
    case Kind::ApiError: {
        parsed->errorCode = codeOf(root);
        parsed->error = textOf(root["error"]);
        parsed->request = textOf(root["request"]);
        break;
    }
    }
    return parsed;
}
