/*
 * Holds two fixed tables of microblog error codes with English, simplified and traditional Chinese
 * texts. The language name chooses a column. lookup scans a table linearly for the first row whose
 * code string equals the given code exactly.
 */
#include "weibo/WeiboErrorTable.h"

// Each row is code, English, simplified, traditional, in the order of WeiboErrorText's fields.
// Different codes may share the same texts.
const WeiboErrorText WeiboErrorTable::kFirstNetwork[] = {
    {"21322", "redirect uri mismatch", "重定向地址不匹配", "重定向地址不正確"},
    {"21323", "invalid request", "请求不合法", "請求不合法"},
    {"21324", "invalid client", "client_id或client_secret参数无效", "client_id或client_secret參數無效"},
    {"21325", "invalid grant", "Access Grant是无效", "Access Grant是無效"},
    {"21326", "unauthorized client", "客户端没有权限", "客戶端沒有權限"},
    {"21327", "expired token", "token过期", "token過期"},
    {"21328", "unsupported grant type", "不支持的 GrantType", "不支持GrantType"},
    {"21329", "unsupported response type", "不支持的 ResponseType", "不支持 ResponseType"},
    {"21330", "access denied", "用户或授权服务器拒绝授权权限", "用戶或授權伺服器拒絕授權訪問"},
    {"21331", "temporarily unavailable", "服务暂时无法访问", "服務暫時無法訪問"},
    {"21332", "invalid access token", "access token无效", "access token無效"},
    {"21314", "Token used", "Token已经被使用", "Token已經被使用"},
    {"21315", "Token expired", "Token已经过期", "token已經過期"},
    {"21316", "Token revoked", "Token不合法", "Token不合法"},
    {"21317", "Token rejected", "Token不合法", "Token不合法"},
    {"21319", "Accessor was revoked", "授权关系已经被解除", "授權關係已經被解除"},
    {"20104", "Illegal weibo", "不合法的微博", "不合法的微博"},
    {"20111", "Repeated weibo text", "不能发布相同的微博", "不能發佈相同的微博"},
    {"20019", "repeat content", "不能发布相同的微博", "不能發佈相同的微博"},
};
// The row count comes from the array's size, so adding or removing a row needs no other change.
const size_t WeiboErrorTable::kFirstNetworkRows = sizeof kFirstNetwork / sizeof kFirstNetwork[0];

// Codes here are compared as text too, so "4" and "04" are different codes.
const WeiboErrorText WeiboErrorTable::kSecondNetwork[] = {
    {"10016", "App disable", "app状态不可用", "app狀態不可用"},
    {"10018", "Illegal code", "code非法", "code非法"},
    {"10019", "Code expired", "code过期", "code過期"},
    {"10020", "Get code fail", "获取code失败", "獲取code失敗"},
    {"10021", "Get accesstoken fail", "获取accesstoken失败", "獲取accesstoken失敗"},
    {"10022", "System error", "系统内部错误", "系統內部錯誤"},
    {"10036", "Miss refresh token", "缺少refresh token", "缺少refresh token"},
    {"10037", "Illegal refresh token", "refresh token非法", "refresh token非法"},
    {"10038", "Refresh token expired", "refresh token过期", "refresh token過期"},
    {"10039", "Refresh token revoked", "refresh token被废弃", "refresh token被廢棄"},
    {"10040", "Refresh token out of rate limit", "刷新token次数达到上限", "刷新token次數達到上限"},
    {"10041", "Illegal refresh token", "refresh token非法", "refresh token非法"},
    {"10042", "Get refresh token Fail", "获取refresh token失败", "獲取refresh token失敗"},
    {"10043", "Insufficient appid permissions", "此appid授权操作受限", "此appid授權操作受限"},
    {"34", "Appkey or accesstoken error", "appkey和accesstoken不匹配", "appkey和accesstoken不匹配"},
    {"35", "Illegal openid", "openid非法", "openid非法"},
    {"36", "Illegal accesstoken", "accesstoken非法", "accesstoken非法"},
    {"37", "Accesstoken expired", "accesstoken过期", "accesstoken過期"},
    {"38", "Accesstoken revoked", "accesstoken被废弃", "accesstoken被廢棄"},
    {"41", "Unknow auth error", "未知的鉴权错误", "未知的鑒權錯誤"},
    {"4", "Content is illegal", "表示有过多脏话", "表示有過多髒話"},
    {"8", "Context too long", "内容超过最大长度420字节", "內容超過最大長度420位元組"},
    {"9", "Content is illegal", "包含垃圾信息", "包含垃圾資訊"},
    {"10", "post out of limit", "发表太频繁", "發表太頻繁"},
    {"13", "Repeat conetnt", "重复发表", "重複發表"},
};
const size_t WeiboErrorTable::kSecondNetworkRows = sizeof kSecondNetwork / sizeof kSecondNetwork[0];

// The match is a substring search, so "zh-Hant-TW" and "zh-Hans-CN" both match. Language tags of
// any other form fall to English.
WeiboErrorTable::Column WeiboErrorTable::columnFor(const std::string& language)
{
    // "zh-Hant" is tested first, so a string that holds both tags gets the traditional column.
    if (language.find("zh-Hant") != std::string::npos)
        return kTraditional;
    if (language.find("zh-Hans") != std::string::npos)
        return kSimplified;
    return kEnglish;
}

// The caller passes the table together with its row count, for example kSecondNetwork with
// kSecondNetworkRows.
std::string WeiboErrorTable::lookup(const WeiboErrorText* table, size_t rows, const std::string& code, Column column)
{
    for (size_t i = 0; i < rows; ++i) {
        // The comparison goes through std::string, so codes match as exact text and a numeric code
        // must be turned into a string first.
        if (code != table[i].code)
            continue;
        // Any column value other than the two Chinese ones, including out-of-range values, gives
        // English.
        switch (column) {
        case kSimplified:
            return table[i].simplified;
        case kTraditional:
            return table[i].traditional;
        default:
            return table[i].english;
        }
    }
    // An unknown code gives "", which callers can tell apart from any row's text.
    return std::string();
}
