#pragma once

#include "base/KSPoolManager.h"

#include <gtest/gtest.h>

// Each test runs inside its own autorelease pool, drained at the end.
class PoolFixture : public ::testing::Test {
protected:
    void SetUp() override { kestrel::KSPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { drain(); }
    static void drain() { kestrel::KSPoolManager::sharedPoolManager()->pop(); }
};
