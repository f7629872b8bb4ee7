// Shared by the core tests of both programs, which need no toolkit: the test
// name of a GoogleTest table's case.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// For INSTANTIATE_TEST_SUITE_P: each case is named by its own `name`, so that
// a failure names the row without printing its values.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& testCase) const {
        return std::string(testCase.param.name);
    }
};

} // namespace testsupport
