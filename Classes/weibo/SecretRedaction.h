#pragma once

#include <string>

// Log text without the values of tokens, codes and secrets: in addresses and
// form bodies ("access_token=…") and in JSON ("\"access_token\":\"…\"") the
// value becomes "***". Names must match whole ("error_code" keeps its value).
class SecretRedaction {
public:
    static std::string redact(const std::string& text);
};
