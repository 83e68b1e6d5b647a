/*
 * Turns brace-delimited text into points, sizes and rectangles. splitBracedPair takes the first
 * {…} pair of a string and cuts its inside at commas into exactly two non-empty pieces, which
 * readNumber converts with atof. KSRectFromString first cuts off the outer braces and the comma
 * after the point, then runs splitBracedPair on each half. Each failure path returns the zero
 * value, and numbers atof cannot read become 0 rather than a failure.
 */
#include "base/KSGeometryText.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// Splits the first "{a,b}" of text into its two non-empty pieces.
bool splitBracedPair(const char* text, std::vector<std::string>& pieces)
{
    pieces.clear();
    if (text == nullptr || *text == '\0') {
        return false;
    }
    const std::string content(text);
    const size_t open = content.find('{');
    const size_t close = content.find('}');
    // Text outside the braces is ignored, so "p{1,2}q" parses as (1,2).
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    const std::string inner = content.substr(open + 1, close - open - 1);
    // Nested braces are rejected here, which is why a rect is split into its two halves before
    // this runs.
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) {
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t comma = inner.find(',', start);
        pieces.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // Exactly two non-empty pieces: "{1,2,3}" gives three and "{,2}" an empty first, so both fail.
    if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty()) {
        pieces.clear();
        return false;
    }
    return true;
}

float readNumber(const std::string& piece)
{
    // Unreadable text reads as 0, so "{a,b}" succeeds and gives (0,0).
    return static_cast<float>(atof(piece.c_str()));
}

} // namespace

KSPoint KSPointFromString(const char* text)
{
    std::vector<std::string> pieces;
    if (!splitBracedPair(text, pieces)) {
        return KSPointZero;
    }
    return KSPoint(readNumber(pieces[0]), readNumber(pieces[1]));
}

KSSize KSSizeFromString(const char* text)
{
    std::vector<std::string> pieces;
    if (!splitBracedPair(text, pieces)) {
        return KSSizeZero;
    }
    return KSSize(readNumber(pieces[0]), readNumber(pieces[1]));
}

KSRect KSRectFromString(const char* text)
{
    if (text == nullptr) {
        return KSRectZero;
    }
    const std::string whole(text);
    const size_t open = whole.find('{');
    size_t close = whole.find('}');
    // Moves close on to the third '}': in "{{1,2},{3,4}}" the first is at 5, then 11, then 12, the
    // outer closing brace.
    for (int more = 0; more < 2 && close != std::string::npos; ++more) {
        close = whole.find('}', close + 1);
    }
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return KSRectZero;
    }
    // Strips the outer braces, leaving "{1,2},{3,4}" in the example.
    const std::string content = whole.substr(open + 1, close - open - 1);
    const size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos) {
        return KSRectZero;
    }
    // The first comma after the point's '}' (index 5 in the example) separates the point text from
    // the size text.
    const size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos) {
        return KSRectZero;
    }
    const std::string pointText = content.substr(0, comma);
    const std::string sizeText = content.substr(comma + 1);

    std::vector<std::string> point;
    std::vector<std::string> size;
    if (!splitBracedPair(pointText.c_str(), point) || !splitBracedPair(sizeText.c_str(), size)) {
        return KSRectZero;
    }
    return KSRect(readNumber(point[0]), readNumber(point[1]), readNumber(size[0]),
                  readNumber(size[1]));
}

} // namespace kestrel
