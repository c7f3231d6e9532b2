// The AVX-512BW operations that SIMDe lacks and its copy of the variant defines itself
// (simde_avx512bw_gaps.hpp), each held to the instruction where this processor has AVX-512BW;
// and that copy, which the program never has among its variants.

#include <gtest/gtest.h>
#include <immintrin.h>

#include <array>
#include <cstdint>
#include <vector>

#include "byte_scan/block_scanner.hpp"
#include "byte_scan/processor.hpp"
#include "byte_scan/variant_choice.hpp"
#include "each_variant.hpp"
#include "simde_avx512bw_gaps.hpp"

namespace quendral::test {
namespace {

using bytes64 = std::array<unsigned char, 64>;

// The instructions themselves, built for AVX-512BW in these functions alone, which run only
// where the processor has it.
[[gnu::target("avx512f,avx512bw")]] std::uint64_t hardware_cmpneq(const bytes64& a,
                                                                  const bytes64& b) {
    return _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(a.data()), _mm512_loadu_si512(b.data()));
}
[[gnu::target("avx512f,avx512bw")]] std::uint64_t hardware_kor(std::uint64_t a, std::uint64_t b) {
    return _cvtmask64_u64(_kor_mask64(_cvtu64_mask64(a), _cvtu64_mask64(b)));
}
[[gnu::target("avx512f,avx512bw")]] std::uint64_t hardware_kandn(std::uint64_t a, std::uint64_t b) {
    return _cvtmask64_u64(_kandn_mask64(_cvtu64_mask64(a), _cvtu64_mask64(b)));
}
[[gnu::target("avx512f,avx512bw")]] unsigned hardware_kortestz(std::uint64_t a, std::uint64_t b) {
    return _kortestz_mask64_u8(_cvtu64_mask64(a), _cvtu64_mask64(b));
}
// A mask made by a compare, so that the move out of a mask register starts from one.
[[gnu::target("avx512f,avx512bw")]] std::uint64_t hardware_cvtmask(const bytes64& a,
                                                                   const bytes64& b) {
    return _cvtmask64_u64(
        _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(a.data()), _mm512_loadu_si512(b.data())));
}

std::uint64_t simde_cmpneq(const bytes64& a, const bytes64& b) {
    return simde_gaps::cmpneq_epi8_mask(simde_mm512_loadu_si512(a.data()),
                                        simde_mm512_loadu_si512(b.data()));
}
std::uint64_t simde_cvtmask(const bytes64& a, const bytes64& b) {
    return simde_gaps::cvtmask64_u64(simde_mm512_cmpeq_epi8_mask(
        simde_mm512_loadu_si512(a.data()), simde_mm512_loadu_si512(b.data())));
}

// A fixed sequence of pseudo-random words (xorshift64), the same in every run.
struct xorshift {
    std::uint64_t state = 0x9e37'79b9'7f4a'7c15;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

std::vector<std::uint64_t> masks() {
    std::vector<std::uint64_t> all = {0,
                                      ~std::uint64_t{0},
                                      1,
                                      std::uint64_t{1} << 63,
                                      0x5555'5555'5555'5555,
                                      0xaaaa'aaaa'aaaa'aaaa,
                                      0x8000'0000'0000'0001,
                                      0x0000'0000'ffff'ffff};
    xorshift random;
    for (int i = 0; i < 24; ++i) all.push_back(random.next());
    return all;
}

// Pairs of vectors: equal, differing everywhere, in the sign bit alone, and at random places.
std::vector<std::array<bytes64, 2>> vector_pairs() {
    std::vector<std::array<bytes64, 2>> pairs;
    xorshift random;
    bytes64 a{};
    for (unsigned char& byte : a) byte = static_cast<unsigned char>(random.next());
    bytes64 flipped = a;
    for (unsigned char& byte : flipped) byte = static_cast<unsigned char>(~byte);
    bytes64 signs = a;
    for (unsigned char& byte : signs) byte ^= 0x80;
    pairs.push_back({a, a});
    pairs.push_back({a, flipped});
    pairs.push_back({a, signs});
    for (int i = 0; i < 64; ++i) {
        bytes64 b = a;
        const std::uint64_t changed = random.next();
        for (std::size_t at = 0; at < b.size(); ++at) {
            if ((changed >> at & 1) != 0) b[at] = static_cast<unsigned char>(random.next() | 1);
        }
        pairs.push_back({a, b});
    }
    return pairs;
}

class simde_gaps_test : public testing::Test {
protected:
    void SetUp() override {
        if (!byte_scan::runs_on(byte_scan::variant::avx512bw, byte_scan::this_processor())) {
            GTEST_SKIP() << "this processor lacks AVX-512BW, to hold the definitions to";
        }
    }
};

TEST_F(simde_gaps_test, mask_operations_are_the_instructions) {
    for (const std::uint64_t a : masks()) {
        for (const std::uint64_t b : masks()) {
            SCOPED_TRACE(testing::Message() << std::hex << a << ", " << b);
            EXPECT_EQ(simde_gaps::kor_mask64(a, b), hardware_kor(a, b));
            EXPECT_EQ(simde_gaps::kandn_mask64(a, b), hardware_kandn(a, b));
            EXPECT_EQ(unsigned{simde_gaps::kortestz_mask64_u8(a, b)}, hardware_kortestz(a, b));
        }
    }
}

TEST_F(simde_gaps_test, compares_are_the_instructions) {
    for (const auto& [a, b] : vector_pairs()) {
        EXPECT_EQ(simde_cmpneq(a, b), hardware_cmpneq(a, b));
        EXPECT_EQ(simde_cvtmask(a, b), hardware_cvtmask(a, b));
    }
}

// Its loops are its own, apart from every variant that the program may choose: no symbol of
// the copy stands for the program's AVX-512BW variant, nor the other way round.
TEST(avx512bw_simde, is_none_of_the_programs_variants) {
    const byte_scan::loop_set copy = avx512bw_simde_loops();
    EXPECT_EQ(copy.owner, byte_scan::variant::avx512bw);
    for (const byte_scan::variant v : byte_scan::runnable_variants()) {
        const in_variant scope(v);
        const byte_scan::loop_set& program = byte_scan::active_loops();
        EXPECT_NE(program.before_newline, copy.before_newline) << byte_scan::variant_name(v);
        EXPECT_NE(program.blanks, copy.blanks) << byte_scan::variant_name(v);
    }
}

}  // namespace
}  // namespace quendral::test
