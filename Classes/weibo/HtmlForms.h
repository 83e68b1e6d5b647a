#pragma once

#include <string>
#include <utility>
#include <vector>

// One form of a page: where it goes, its fields and its button's caption.
struct HtmlForm {
    std::string method = "get";  // lower case
    std::string action;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string caption;
};

// Reads the forms of a page: each <form> with its <input> fields (name and
// value) and the caption of its first <button> or submit input. Enough for
// the networks' login pages; anything unreadable is skipped. At most
// kMaxForms forms, each with at most kMaxFields fields.
class HtmlForms {
public:
    static constexpr size_t kMaxForms = 32;
    static constexpr size_t kMaxFields = 32;

    static std::vector<HtmlForm> parse(const std::string& page);
    // The page's <title>, entities decoded; "" without one.
    static std::string title(const std::string& page);
    static std::string decodeEntities(const std::string& text);
};
