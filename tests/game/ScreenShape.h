#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// A window size for tests run at each of the screen shapes the game adapts to.
struct ScreenShape {
    int width;
    int height;
};

inline void PrintTo(const ScreenShape& shape, std::ostream* out)
{
    *out << shape.width << "x" << shape.height;
}

// The phone, the wide phone and the tablet.
inline auto allScreenShapes()
{
    return testing::Values(ScreenShape{960, 640}, ScreenShape{1136, 640}, ScreenShape{1024, 768});
}

// "960x640": the name of a test's instance.
inline std::string screenShapeName(const testing::TestParamInfo<ScreenShape>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}
