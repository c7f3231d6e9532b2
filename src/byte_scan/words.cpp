// The block scanner in general registers, for every target: the one variant of a target whose
// baseline has no vector unit, where the compiler would make the vector extensions' code byte
// by byte.

#include "block_loops.hpp"

namespace quendral::byte_scan {
namespace {

struct words_classes {
    static constexpr variant owner = variant::words;

    template <class Test>
    static std::uint64_t mask(const char* p, Test test) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < block; ++i) {
            if (test(static_cast<unsigned char>(p[i]))) bits |= std::uint64_t{1} << i;
        }
        return bits;
    }

    static std::uint64_t newline(const char* p) {
        return mask(p, [](unsigned c) { return c == '\n'; });
    }
    static std::uint64_t other_than_zero(const char* p) {
        return mask(p, [](unsigned c) { return c != '0'; });
    }
    static std::uint64_t other_than_digit(const char* p) {
        return mask(p, [](unsigned c) { return c - '0' > 9U; });
    }
    static blank_masks blanks(const char* p) {
        return {mask(p, [](unsigned c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; }),
                newline(p), mask(p, [](unsigned c) { return c == '\r'; })};
    }
    static plain_newlines plain_step(const char* p) {
        const auto odd = [](unsigned c) { return c != ' ' && c != '\t' && c != '\n'; };
        const std::uint64_t newlines = newline(p);
        const std::uint64_t later_newlines = newline(p + block);
        return {(mask(p, odd) | mask(p + block, odd)) == 0,
                static_cast<std::uint64_t>(__builtin_popcountll(newlines) +
                                           __builtin_popcountll(later_newlines)),
                (newlines & 1) != 0};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::words>() {
    return block_loops<words_classes>::set();
}

}  // namespace quendral::byte_scan
