#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Before each test: a new temporary LANYI_HOME, the user defaults read from it afresh, nothing
// recorded, the app's shared state as at launch, and exit requests only recorded.
class FreshStateListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;

private:
    std::unique_ptr<QTemporaryDir> home_;
};

// Resets what a launch resets (also usable inside a test).
void resetAppState();

}  // namespace testsupport
