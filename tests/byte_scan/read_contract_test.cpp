// How far around its view each loop reads (read_alignment, block_loops.hpp): views at every
// skew in an object that holds only the aligned words around them, so that AddressSanitizer
// sees any read past it (the asan preset also makes the word-at-a-time variant load aligned
// words, as it does on riscv64 and armel); and a view whose words reach past its object, which
// a debug build under AddressSanitizer refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_scan/block_scanner.hpp"
#include "each_variant.hpp"
#include "loop_model.hpp"
#include "repeated.hpp"

namespace quendral::byte_scan {
namespace {

// Two steps of two blocks, then a block alone: every path of the loops.
constexpr std::size_t whole = 5 * block;

// Backgrounds that each loop reads to their end: no newline in spaces or zeros, no blank but
// the first in zeros, no other byte in blank lines.
constexpr std::string_view contract_backgrounds[] = {" ", "0", "1234567890", "  \n", "\r\n"};

// An object of just the aligned words that hold bytes [skew, skew + size): its first word
// starts it, its last word ends it.
struct words_around {
    std::size_t skew;
    std::size_t size;
    std::vector<std::uintptr_t> words =
        std::vector<std::uintptr_t>((skew + size + read_alignment - 1) / read_alignment);

    std::string_view view(std::string_view text) {
        static_assert(sizeof(std::uintptr_t) == read_alignment);
        char* bytes = reinterpret_cast<char*>(words.data()) + skew;
        std::copy(text.begin(), text.end(), bytes);
        return {bytes, size};
    }
};

TEST(read_contract, views_at_every_skew_are_read_within_the_words_around_them) {
    test::for_each_variant([&](const test::scanner& s) {
        for (const std::string_view pattern : contract_backgrounds) {
            for (std::size_t skew = 0; skew < read_alignment; ++skew) {
                // The whole blocks alone, and with the byte after them, where a carriage
                // return's newline may be.
                for (const std::size_t size : {whole, whole + 1}) {
                    words_around object{skew, size};
                    const std::string text = test::repeated_to_size(pattern, size);
                    const std::string found = model::disagreement(object.view(text));
                    EXPECT_EQ(found, "") << s.name << ", " << testing::PrintToString(pattern)
                                         << ", skew " << skew << ", " << size << " bytes";
                }
            }
        }
    });
}

#ifdef QUENDRAL_SCAN_CHECKS_VIEWS
// 64 bytes from the fourth of 67: the last of their aligned words is 3 bytes short.
TEST(read_contract, a_view_whose_words_reach_past_its_object_fails_an_assertion) {
    const auto object = std::make_unique<char[]>(67);
    const char* view = object.get() + 3;
    test::for_each_variant([&](const test::scanner& s) {
        SCOPED_TRACE(std::string(s.name));
        const loop_set& loops = active_loops();
        constexpr const char* refused = "aligned words around it";
        EXPECT_DEATH(loops.before_newline(view, block), refused);
        EXPECT_DEATH(loops.before_other_than_zero(view, block), refused);
        EXPECT_DEATH(loops.before_other_than_digit(view, block), refused);
        EXPECT_DEATH(loops.blanks(view, block), refused);
    });
}
#else
TEST(read_contract, a_view_whose_words_reach_past_its_object_fails_an_assertion) {
#ifdef NDEBUG
    constexpr const char* this_build = "an optimised build, without assertions";
#else
    constexpr const char* this_build = "a debug build without AddressSanitizer";
#endif
    GTEST_SKIP() << "this is " << this_build
                 << ": only a debug build under AddressSanitizer (the asan preset) knows where an "
                    "object ends";
}
#endif

}  // namespace
}  // namespace quendral::byte_scan
