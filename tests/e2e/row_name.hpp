#pragma once
// Table-driven tests are named after their rows, in gtest's output and in ctest's list.

#include <gtest/gtest.h>

#include <string>

namespace quendral_e2e {

struct row_name {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace quendral_e2e
