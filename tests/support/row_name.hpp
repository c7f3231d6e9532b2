#pragma once
// Table-driven tests are named after their rows, in gtest's output and in ctest's list: pass
// `row_name{}` as the name generator of INSTANTIATE_TEST_SUITE_P for any row with a `name`.

#include <gtest/gtest.h>

#include <string>

namespace quendral::test {

struct row_name {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace quendral::test
