#include "DescriptorBudget.h"

#include <gtest/gtest.h>

namespace {

// Connections never take the descriptors the server's own files need, while
// any are left; at a limit too low for that, connections still get a few.
TEST(DescriptorBudgetTest, ConnectionsFitTheLimitBesideTheReserve)
{
    struct Case {
        size_t limit;
        size_t most;  // connections held and lingering together
    };
    // 16 token checks at once: 96 descriptors kept for the server's own.
    const Case cases[] = {
        {256, 256 - 96},
        {1024, 1024 - 96},
        {64, DescriptorBudget::kFewestHeld + 1},
        {0, DescriptorBudget::kFewestHeld + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const ServerLimits fitted = DescriptorBudget(c.limit, 16).fit(ServerLimits());
        EXPECT_GE(fitted.lingeringConnections, 1u);
        EXPECT_GE(fitted.connectionsHeld, DescriptorBudget::kFewestHeld);
        EXPECT_LE(fitted.connectionsHeld + fitted.lingeringConnections, c.most);
    }
    // A generous limit leaves what was asked as it was.
    ServerLimits asked;
    asked.connectionsHeld = 5000;
    const ServerLimits fitted = DescriptorBudget(1 << 20, 16).fit(asked);
    EXPECT_EQ(fitted.connectionsHeld, 5000u);
    EXPECT_EQ(fitted.lingeringConnections, asked.lingeringConnections);
}

// The lowest limit that leaves the reserve whole (96 for 16 token checks)
// and holds a connection for every worker, a quarter of the rest lingering
// (1024 at most); the floor of held connections does not count.
TEST(DescriptorBudgetTest, TheFewestDescriptorsHoldEveryWorkersConnectionBesideTheReserve)
{
    struct Case {
        size_t workers;
        size_t fewest;
    };
    const Case cases[] = {
        {2, 96 + 10},      // 8 held (the floor) and 2 lingering
        {128, 96 + 170},   // 128 held and 42 lingering
        {5000, 96 + 6024}, // 5000 held and 1024 lingering
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workers);
        ServerLimits asked;
        asked.workers = c.workers;
        EXPECT_EQ(DescriptorBudget(0, 16).fewestFor(asked), c.fewest);
    }
}

}  // namespace
