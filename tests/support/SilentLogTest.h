#pragma once

// A GoogleTest fixture that keeps the engines' debug lines out of the test
// output and puts the previous log function back afterwards.

#include "base/DebugLog.h"

#include <gtest/gtest.h>

namespace ovantutest {

class SilentLogTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = ovantu::setDebugLog(ovantu::silentDebugPrint); }
    void TearDown() override { ovantu::setDebugLog(previous_); }

private:
    ovantu::DebugLogFunction previous_;
};

} // namespace ovantutest
