/*
 * Checks that KSMessageBox logs each alert as "Kestrel: alert: ", then "title: " when a title is
 * given, then the message, and remembers the last title and message, with a null title kept as
 * empty.
 */
#include "platform/KSMessageBox.h"

#include <gtest/gtest.h>

TEST(KSMessageBox, LogsAndKeepsTheLastAlert)
{
    testing::internal::CaptureStdout();
    kestrel::KSMessageBox("no network", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kestrel: alert: no network\n");
    EXPECT_EQ(kestrel::KSMessageBoxLastTitle(), "");
    EXPECT_EQ(kestrel::KSMessageBoxLastMessage(), "no network");
    testing::internal::CaptureStdout();
    // The percent sign must come out as typed, so the message is not used as a format string.
    kestrel::KSMessageBox("100% done", "Store");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kestrel: alert: Store: 100% done\n");
}
