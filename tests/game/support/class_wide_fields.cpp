// The game keeps some flags in class-wide fields that live as long as the process. Every game test
// starts with them at their initial values, as a fresh run of the game would, whatever the test
// before it left behind.
#include "game/state/class_wide.h"

#include <gtest/gtest.h>

namespace {

class FreshClassWideFields : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { game::resetClassWideFields(); }
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshClassWideFields);
    return true;
}();

} // namespace
