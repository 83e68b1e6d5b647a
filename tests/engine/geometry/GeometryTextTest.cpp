/*
 * Checks parsing of "{x,y}" points and sizes and "{{x,y},{w,h}}" rects from text; anything
 * malformed, and a null pointer, gives the zero value.
 */
#include "base/KSGeometryText.h"

#include <gtest/gtest.h>

using namespace kestrel;

TEST(GeometryText, PointAndSizeParserTable)
{
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {
        {"{3.5,-2}", 3.5f, -2},  {"xx{ 7 ,8}yy", 7, 8},  {"{1e2,abc}", 100, 0},
        {"{1,2,3}", 0, 0},       {"{1}", 0, 0},          {"{,2}", 0, 0},
        {"{1,}", 0, 0},          {"{1,2", 0, 0},         {"}1,2{", 0, 0},
        {"{{1,2}}", 0, 0},       {"{}", 0, 0},           {"", 0, 0},
        {"1,2", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(KSPointFromString(c.text).equals(KSPoint(c.x, c.y)));
        EXPECT_TRUE(KSSizeFromString(c.text).equals(KSSize(c.x, c.y)));
    }
    EXPECT_TRUE(KSPointFromString(nullptr).equals(KSPointZero));
    EXPECT_TRUE(KSSizeFromString(nullptr).equals(KSSizeZero));
}

TEST(GeometryText, RectParserTable)
{
    struct Case {
        const char* text;
        KSRect rect;
    } cases[] = {
        {"{{0,0},{100,50}}", {0, 0, 100, 50}},
        {"{{-1.5,2},{3,4e1}}", {-1.5f, 2, 3, 40}},
        {" {{1, 2}, {3, 4}} tail", {1, 2, 3, 4}},
        {"{{0,0},{100,50}", {}},
        {"{{0,0},{1}}", {}},
        {"{{0,0,{1,2}}", {}},
        {"{{0,0}{1,2}}", {}},
        {"{0,0},{1,2}", {}},
        {"}}}{", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(KSRectFromString(c.text).equals(c.rect));
    }
    EXPECT_TRUE(KSRectFromString(nullptr).equals(KSRectZero));
}
