/*
 * Checks that KSLog prints a formatted message to standard output after a "Kestrel: " prefix and
 * before a newline, and that an over-long message keeps only kMaxLogLength - 1 of its characters.
 */
#include "platform/KSLog.h"

#include <gtest/gtest.h>

#include <string>

using kestrel::KSLog;
using kestrel::kMaxLogLength;

TEST(KSLog, PrefixesAndCutsLongMessages)
{
    testing::internal::CaptureStdout();
    KSLog("level %d", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kestrel: level 7\n");

    std::string longText(kMaxLogLength * 2, 'x');
    testing::internal::CaptureStdout();
    KSLog("%s", longText.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    // Twice kMaxLogLength 'x' characters come out as the prefix, kMaxLogLength - 1 of them and the
    // newline.
    EXPECT_EQ(out.size(), std::string("Kestrel: \n").size() + kMaxLogLength - 1);
}
