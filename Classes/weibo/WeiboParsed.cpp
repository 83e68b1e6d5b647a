/*
 * Parses JSON replies of the microblog API into a WeiboParsed object whose fields depend on the
 * kind of reply. All three kinds share codeOf for "error_code", which accepts a number or numeric
 * text. Replies that are not JSON objects give an object with only its kind set.
 */
#include "weibo/WeiboParsed.h"

#include "weibo/JsonText.h"

#include <json/json.h>

#include <cstdlib>

namespace {

int codeOf(const Json::Value& root)
{
    if (!root.isObject())
        return 0;
    const Json::Value& code = root["error_code"];
    // A string code such as "21327" gives 21327. Text that atoi cannot read, such as "abc", gives
    // 0, the same as no code.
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
    // Text that is not JSON gives 0, the same as a reply without an error.
    return JsonText::parse(text, root) ? codeOf(root) : 0;
}

std::shared_ptr<WeiboParsed> WeiboParsed::parse(Kind kind, const std::string& text)
{
    auto parsed = std::make_shared<WeiboParsed>();
    parsed->kind = kind;
    Json::Value root;
    // Even on a failed parse a non-null object is returned with kind set, so callers need no null
    // check.
    if (!JsonText::parse(text, root) || !root.isObject())
        return parsed;
    switch (kind) {
    case Kind::OAuth:
        parsed->accessToken = JsonText::textOf(root["access_token"]);
        parsed->uid = JsonText::textOf(root["uid"]);
        parsed->expiresIn = JsonText::textOf(root["expires_in"]);
        break;
    case Kind::User:
        parsed->id = JsonText::textOf(root["idstr"]);
        // "idstr" is preferred. "id" is used only when "idstr" gives empty text.
        if (parsed->id.empty())
            parsed->id = JsonText::textOf(root["id"]);
        parsed->name = JsonText::textOf(root["screen_name"]);
        parsed->picture = JsonText::textOf(root["profile_image_url"]);
        break;
    case Kind::ApiError: {
        parsed->errorCode = codeOf(root);
        parsed->error = JsonText::textOf(root["error"]);
        parsed->request = JsonText::textOf(root["request"]);
        break;
    }
    }
    return parsed;
}
