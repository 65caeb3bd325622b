#pragma once
// Parameterised cases are named after their rows: gtest's default is the row's index, and CTest
// would otherwise add the row's bytes, which change from build to build.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// A case name takes letters, digits and underscores only: "two active: the later" becomes
// "two_active_the_later".
inline std::string caseName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty())
                name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// The name generator of a table whose rows carry a `name`.
struct RowName {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return caseName(row.param.name);
    }
};

} // namespace testing_support
