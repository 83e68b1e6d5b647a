/*
 * Finds forms in page text without a full HTML parser: a lower-cased copy of the page serves every
 * case-insensitive search, while substrings are cut from the original, and both share offsets byte
 * for byte. parse walks each <form ...> tag up to its </form> (or the page's end) and reads method
 * and action from the tag with attribute. It then collects the <input> tags in that span through
 * tags and takes a caption from the first submit input, or else from the first <button>. Attribute
 * values pass through decodeEntities; captions and titles first go through stripTags.
 */
#include "weibo/HtmlForms.h"

#include <algorithm>
#include <cctype>

namespace {

// Each byte is converted on its own, so the result keeps the input's length and offsets; going
// through unsigned char keeps bytes above 127 valid for tolower.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The value of an attribute inside one tag's text ("" when missing).
std::string attribute(const std::string& tag, const std::string& name)
{
    // Names are matched in the lower-cased tag, so any case is found, but the value is cut from
    // the original tag so its case is kept; name must be passed in lower case.
    const std::string lower = lowered(tag);
    size_t pos = 0;
    while ((pos = lower.find(name, pos)) != std::string::npos) {
        // A hit counts only after whitespace, so "name" inside "data-name" is rejected; offset 0
        // is the tag's own name, never an attribute.
        const bool starts = pos > 0 && std::isspace(static_cast<unsigned char>(lower[pos - 1]));
        size_t after = pos + name.size();
        while (after < lower.size() && lower[after] == ' ')
            ++after;
        // Not followed by '=' (the word appears elsewhere, e.g. as a value): step past this
        // occurrence and keep searching.
        if (!starts || after >= lower.size() || lower[after] != '=') {
            pos += name.size();
            continue;
        }
        ++after;
        while (after < tag.size() && tag[after] == ' ')
            ++after;
        if (after >= tag.size())
            return std::string();
        const char quote = tag[after];
        // A quoted value runs to the same quote character; an unclosed quote yields "". Example:
        // value="a&amp;b" gives "a&b".
        if (quote == '"' || quote == '\'') {
            const size_t end = tag.find(quote, after + 1);
            if (end == std::string::npos)
                return std::string();
            return HtmlForms::decodeEntities(tag.substr(after + 1, end - after - 1));
        }
        // An unquoted value ends at whitespace, '>' or '/', or at the tag's end when none follows.
        const size_t end = tag.find_first_of(" \t\r\n>/", after);
        return HtmlForms::decodeEntities(tag.substr(after, end == std::string::npos ? std::string::npos : end - after));
    }
    return std::string();
}

// The text of every tag starting with `open` (lower case, e.g. "<input")
// in [begin, end), each without its angle brackets.
std::vector<std::pair<size_t, std::string>> tags(const std::string& page, const std::string& lower,
                                                 const std::string& open, size_t begin, size_t end)
{
    // Each entry pairs the tag's start offset with its inner text; the scan stops at the first tag
    // whose '>' is missing or lies past end.
    std::vector<std::pair<size_t, std::string>> found;
    size_t pos = begin;
    while ((pos = lower.find(open, pos)) != std::string::npos && pos < end) {
        const size_t close = page.find('>', pos);
        if (close == std::string::npos || close > end)
            break;
        found.emplace_back(pos, page.substr(pos + 1, close - pos - 1));
        pos = close + 1;
    }
    return found;
}

// Drops everything between '<' and '>', trims spaces, tabs and line breaks at both ends, then
// decodes entities; all-blank text gives "".
std::string stripTags(const std::string& text)
{
    std::string out;
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    const size_t first = out.find_first_not_of(" \t\r\n");
    const size_t last = out.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : HtmlForms::decodeEntities(out.substr(first, last - first + 1));
}

} // namespace

// Only these six entities are replaced and any other '&' is copied as is; decoding is one pass, so
// "&amp;lt;" becomes "&lt;", not "<". A cut-off "&am" at the end simply fails to compare and
// stays.
std::string HtmlForms::decodeEntities(const std::string& text)
{
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#x27;", "'"}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool matched = false;
        if (text[i] == '&') {
            for (const auto& entity : kEntities) {
                if (text.compare(i, std::char_traits<char>::length(entity.first), entity.first) == 0) {
                    out += entity.second;
                    i += std::char_traits<char>::length(entity.first);
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            out += text[i++];
    }
    return out;
}

std::string HtmlForms::title(const std::string& page)
{
    const std::string lower = lowered(page);
    // Searching the lower-cased copy also finds <TITLE>; 7 below is the length of "<title>",
    // skipping the opening tag.
    const size_t open = lower.find("<title>");
    if (open == std::string::npos)
        return std::string();
    const size_t close = lower.find("</title>", open);
    if (close == std::string::npos)
        return std::string();
    return stripTags(page.substr(open + 7, close - open - 7));
}

std::vector<HtmlForm> HtmlForms::parse(const std::string& page)
{
    std::vector<HtmlForm> forms;
    const std::string lower = lowered(page);
    size_t pos = 0;
    // Reading stops once kMaxForms forms are held; later forms are ignored.
    while (forms.size() < kMaxForms && (pos = lower.find("<form", pos)) != std::string::npos) {
        const size_t tagEnd = page.find('>', pos);
        if (tagEnd == std::string::npos)
            break;
        // A form without a closing tag spans to the end of the page.
        size_t end = lower.find("</form>", tagEnd);
        if (end == std::string::npos)
            end = page.size();
        HtmlForm form;
        const std::string tag = page.substr(pos + 1, tagEnd - pos - 1);
        const std::string method = lowered(attribute(tag, "method"));
        // Any method other than post, including a missing one, becomes "get".
        form.method = method == "post" ? "post" : "get";
        form.action = attribute(tag, "action");
        for (const auto& input : tags(page, lower, "<input", tagEnd, end)) {
            const std::string type = lowered(attribute(input.second, "type"));
            const std::string name = attribute(input.second, "name");
            // Only the first submit input supplies the caption, and submit inputs never become
            // fields.
            if (type == "submit" && form.caption.empty())
                form.caption = attribute(input.second, "value");
            // Nameless inputs are skipped, and fields beyond kMaxFields are dropped.
            if (!name.empty() && type != "submit" && form.fields.size() < kMaxFields)
                form.fields.emplace_back(name, attribute(input.second, "value"));
        }
        // Only the first <button> after the form tag is read, and only when it lies inside this
        // form's span.
        const size_t button = lower.find("<button", tagEnd);
        if (form.caption.empty() && button != std::string::npos && button < end) {
            const size_t open = page.find('>', button);
            const size_t close = lower.find("</button>", button);
            if (open != std::string::npos && close != std::string::npos && open < close)
                form.caption = stripTags(page.substr(open + 1, close - open - 1));
        }
        forms.push_back(std::move(form));
        // The next search starts at this form's end, so a <form> inside that span is not read as a
        // form of its own.
        pos = end;
    }
    return forms;
}
