/*
 * Checks KSSAXParser by sending its callbacks into TraceDelegator, which turns each start, end and
 * text event into one string so a whole parse can be compared as a list. parseText parses text in
 * memory after init("UTF-8"). The file test instead calls parse with a name found in the
 * environment's resource folder, after setting the delegator.
 */
#include "SupportTestEnvironment.h"

#include "support/KSSAXDelegator.h"
#include "support/KSSAXParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrel::KSSAXParser;

namespace {

// Writes each event as one line.
class TraceDelegator : public kestrel::KSSAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        std::string line = std::string("start ") + name;
        // atts is a null-terminated list of name/value pairs, so the loop steps by two and stops
        // at the first null name. The expected traces show attributes arrive in source order with
        // entities already decoded.
        for (; *atts; atts += 2)
            line += std::string(" ") + atts[0] + "=" + atts[1];
        events.push_back(line);
    }
    void endElement(void*, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void*, const char* s, int len) override
    {
        // The text is copied using len rather than up to a null byte. The length is printed so
        // that a trace like "text 9 R0lG\nODlh" shows the newline was counted.
        events.push_back("text " + std::to_string(len) + " " + std::string(s, static_cast<size_t>(len)));
    }
    std::vector<std::string> events;
};

bool parseText(const std::string& text, TraceDelegator& trace)
{
    KSSAXParser parser;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&trace);
    // Returns whatever parse reports, while init's success is checked only as a separate
    // expectation.
    return parser.parse(text.data(), static_cast<unsigned int>(text.size()));
}

TEST(KSSAXParserTest, ReportsElementsAttributesAndTextInDocumentOrder)
{
    TraceDelegator trace;
    ASSERT_TRUE(parseText("<?xml version=\"1.0\"?>\n<!-- a comment -->"
                          "<map b=\"2\" a=\"x &amp; y\"><layer/><data>R0lG\nODlh</data>A &amp; B</map>",
                          trace));
    // The XML declaration and the comment produce no events, and an empty element like <layer/>
    // gives a start and an end. Text inside <data> keeps its newline, and the text after </data>
    // arrives as one event with &amp; decoded.
    const std::vector<std::string> expected = {
        "start map b=2 a=x & y",
        "start layer",
        "end layer",
        "start data",
        "text 9 R0lG\nODlh",
        "end data",
        "text 5 A & B",
        "end map",
    };
    EXPECT_EQ(trace.events, expected);
}

TEST(KSSAXParserTest, MalformedInputFails)
{
    // A mismatched closing tag, a truncated tag, a repeated attribute, bare text and empty input
    // each make parse return false.
    const char* cases[] = {
        "<map><layer></map>",
        "<map",
        "<map a=\"1\" a=\"2\"/>",
        "text only",
        "",
    };
    for (const char* text : cases) {
        TraceDelegator trace;
        EXPECT_FALSE(parseText(text, trace)) << text;
    }
}

TEST(KSSAXParserTest, ParsesFilesAndRefusesEmptyOrMissingOnes)
{
    SupportTestEnvironment env;
    SupportTestEnvironment::writeFile(env.resources().file("map.tmx"), "<map><tile gid=\"3\"/></map>");
    SupportTestEnvironment::writeFile(env.resources().file("empty.tmx"), "");
    KSSAXParser parser;
    TraceDelegator trace;
    parser.setDelegator(&trace);
    // Four events are expected: start map, start tile, end tile and end map.
    EXPECT_TRUE(parser.parse("map.tmx"));
    EXPECT_EQ(trace.events.size(), 4u);
    trace.events.clear();
    // An empty file and a missing file both fail, and neither produces any event.
    EXPECT_FALSE(parser.parse("empty.tmx"));
    EXPECT_FALSE(parser.parse("missing.tmx"));
    EXPECT_TRUE(trace.events.empty());
}

} // namespace
