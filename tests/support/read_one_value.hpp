#pragma once
// One value through the program's reader, for the tests and the fuzz targets: the pair file
// "<text> 0\n" read as a list of two items. The 0 read after it shows that the value ended
// where `text` does. The caller judges the result, with a test expectation or a fuzz check.

#include <array>
#include <string>
#include <string_view>

#include "list_reader.hpp"
#include "pair_file.hpp"

namespace quendral::test {

struct value_read {
    read_result result;
    double value = 0;  // what `text` read as
    double next = 0;   // the 0 after it, when the read succeeds
};

inline value_read read_one_value(std::string_view text) {
    pair_file file(std::string(text) + " 0\n");
    std::array<double, 2> items{};
    value_read read;
    read.result = read_list(*file.stream, items);
    read.value = items[0];
    read.next = items[1];
    return read;
}

}  // namespace quendral::test
