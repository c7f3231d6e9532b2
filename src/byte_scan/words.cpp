// The block scanner in general registers, for every target: the one variant of a target whose
// baseline has no vector unit. A register holds 8 bytes (4 on a 32-bit target), and each byte
// class is a few carry-free bit tricks on it, so that no byte can disturb its neighbours and
// every one of the 256 byte values is classed exactly.
//
// Most blocks of a long run hold no stop, so each class first asks, over all the words of a
// block at once, whether the block may hold one, which is cheaper than a mask; the mask is made
// only where it may. The blank run's step of two blocks is told plain and its newlines counted
// with no mask at all.

#include <cstring>

#include "block_loops.hpp"

namespace quendral::byte_scan {
namespace {

struct words_classes {
    static constexpr variant owner = variant::words;

    using word = std::uintptr_t;
    static constexpr std::size_t width = sizeof(word);
    static constexpr std::size_t per_block = block / width;
    static constexpr word each = ~word{0} / 0xff;  // 1 in every byte
    static constexpr word high = each * 0x80;
    static constexpr word low7 = each * 0x7f;
    static constexpr bool big_endian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

    // GCC makes an unaligned word load of byte loads on riscv64, as the cores it tunes for trap
    // on one, and of a call on ARMv5, which has none: there the words are loaded aligned, and
    // the bytes of the first and last words outside the bytes asked for are replaced before
    // they are looked at. An aligned word never straddles a page, so those loads cannot fault.
#if defined(__riscv) || (defined(__arm__) && !defined(__ARM_FEATURE_UNALIGNED))
    static constexpr bool aligned_loads = true;
#else
    static constexpr bool aligned_loads = false;
#endif

    static constexpr word broadcast(unsigned char c) { return each * c; }

    static word load(const char* p) {
        word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    static word load_aligned(std::uintptr_t at) {
        word w;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the address of a word of the caller's bytes
        std::memcpy(&w, __builtin_assume_aligned(reinterpret_cast<const char*>(at), width),
                    sizeof w);
        return w;
    }

    // The first `n` bytes of a word in memory order, n < width.
    static constexpr word first_bytes_of_word(std::size_t n) {
        return big_endian ? ~(~word{0} >> (8 * n)) : ~(~word{0} << (8 * n));
    }

    // `visit` sees each word of the `Bytes` bytes at `p`, in memory order. Where loads are
    // aligned, the words are one more, and the bytes of the first and last outside those asked
    // for are `filler`'s, which must not be a stop of the class visiting.
    template <std::size_t Bytes, class Visit>
    static void each_word(const char* p, word filler, Visit visit) {
        if constexpr (!aligned_loads) {
            for (std::size_t k = 0; k < Bytes / width; ++k) visit(load(p + width * k));
        } else {
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            const std::uintptr_t base = at & ~std::uintptr_t{width - 1};
            const word before = first_bytes_of_word(at - base);
            visit((load_aligned(base) & ~before) | (filler & before));
            for (std::size_t k = 1; k < Bytes / width; ++k) visit(load_aligned(base + width * k));
            // Where `p` is aligned this is the last whole word again, all filler.
            const word last = load_aligned((at + Bytes - 1) & ~std::uintptr_t{width - 1});
            visit((last & before) | (filler & ~before));
        }
    }

    // The union of `test` over the words of a block: a superset of its stops' high bits.
    template <std::size_t Bytes = block, class Test>
    static word any(const char* p, word filler, Test test) {
        word found = 0;
        each_word<Bytes>(p, filler, [&](word x) { found |= test(x); });
        return found;
    }

    // The high bits of a word as bits in memory order: one multiply moves the high bit of each
    // byte to its own place in the top byte, with no two products meeting.
    static constexpr word gather_multiplier() {
        word m = 0;
        for (std::size_t j = 0; j < width; ++j) {
            const std::size_t i = big_endian ? width - 1 - j : j;  // byte j's place in the word
            m |= word{1} << (8 * width - 8 + j - 8 * i);
        }
        return m;
    }
    static constexpr std::uint64_t gather(word high_bits) {
        return static_cast<std::uint64_t>(((high_bits >> 7) * gather_multiplier()) >>
                                          (8 * width - 8));
    }

    // The mask of a block from `exact`, which gives the high bit of each byte that stops. Where
    // loads are aligned, the words' bits are the block's shifted by where it starts in its
    // first word, and the last word's bits are the block's last.
    template <class Exact>
    static std::uint64_t mask_of(const char* p, word filler, Exact exact) {
        std::uint64_t bits = 0;
        std::uint64_t last = 0;
        std::size_t k = 0;
        each_word<block>(p, filler, [&](word x) {
            const std::uint64_t found = gather(exact(x));
            if (k < per_block) bits |= found << (width * k);
            if (k == per_block) last = found;
            ++k;
        });
        if constexpr (!aligned_loads) return bits;
        const std::size_t skew = reinterpret_cast<std::uintptr_t>(p) & (width - 1);
        return bits >> skew | (last << (63 - skew)) << 1;
    }

    // Per byte, carry-free: the high bit is set where the byte of `y` is not zero. Only the low
    // seven bits are added, so no byte carries into the next, and the byte's own high bit is
    // or-ed in after.
    static constexpr word nonzero(word y) { return (((y & low7) + low7) | y) & high; }
    static constexpr word is_not(word x, unsigned char c) { return nonzero(x ^ broadcast(c)); }
    static constexpr word is(word x, unsigned char c) { return ~is_not(x, c) & high; }
    // A byte is a digit where it differs from '0' in the low four bits alone and they are at
    // most 9: adding 0x76 to the low seven sets the high bit from 10 on.
    static constexpr word not_digit(word x) {
        const word y = x ^ broadcast('0');
        return (((y & low7) + broadcast(0x76)) | y) & high;
    }

    static constexpr word spaces = each * ' ';
    static constexpr word zeros = each * '0';

    // The quick tests leave out no stop. A byte of x ^ c that is zero borrows, so its high bit
    // is set after the subtraction; only bytes from 0x81 on, and a byte after a stop, are set
    // as well, and the mask finds them none.
    static std::uint64_t newline(const char* p) {
        const word maybe = any(p, spaces, [](word x) { return (x ^ broadcast('\n')) - each; });
        if ((maybe & high) == 0) return 0;
        return mask_of(p, spaces, [](word x) { return is(x, '\n'); });
    }
    static std::uint64_t other_than_zero(const char* p) {
        if (any(p, zeros, [](word x) { return x ^ zeros; }) == 0) return 0;
        return mask_of(p, zeros, [](word x) { return is_not(x, '0'); });
    }
    // Without the low seven bits kept apart a byte may carry, but only one from 0x8a on, whose
    // own high bit is or-ed in.
    static std::uint64_t other_than_digit(const char* p) {
        const word maybe = any(p, zeros, [](word x) {
            const word y = x ^ zeros;
            return (y + broadcast(0x76)) | y;
        });
        if ((maybe & high) == 0) return 0;
        return mask_of(p, zeros, not_digit);
    }
    static blank_masks blanks(const char* p) {
        if (any(p, spaces, [](word x) { return x ^ spaces; }) == 0) return {0, 0, 0};
        return {mask_of(p, spaces,
                        [](word x) {
                            return is_not(x, ' ') & is_not(x, '\t') & is_not(x, '\n') &
                                   is_not(x, '\r');
                        }),
                mask_of(p, spaces, [](word x) { return is(x, '\n'); }),
                mask_of(p, spaces, [](word x) { return is(x, '\r'); })};
    }

    // The sum of the bytes of `w`, where it is below 256.
    static std::uint64_t sum_of_bytes(word w) {
        return static_cast<std::uint64_t>((w * each) >> (8 * width - 8));
    }

    // A step of only spaces is told by one test. Otherwise each byte is a space, a tab or a
    // newline where it has no bits outside theirs, 0x2b, and 3 * byte + 0x27 none of 0x38:
    // among the sixteen bytes made of those bits, only the three pass both. Neither carries
    // from a byte made of those bits, and a byte of any other bits fails the first already.
    // Of the three, only a newline has bit 1: the newlines are counted in byte counters.
    static plain_newlines plain_step(const char* p) {
        const bool leading = *p == '\n';
        if (any<2 * block>(p, spaces, [](word x) { return x ^ spaces; }) == 0) {
            return {true, 0, leading};
        }
        word bits = 0;
        word sums = 0;
        word twos = 0;
        each_word<2 * block>(p, spaces, [&](word x) {
            bits |= x;
            sums |= x * 3 + broadcast(0x27);
            twos += x & broadcast(2);
        });
        const bool plain = ((bits & ~broadcast(0x2b)) | (sums & broadcast(0x38))) == 0;
        return {plain, sum_of_bytes(twos >> 1), leading};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::words>() {
    return block_loops<words_classes>::set();
}

}  // namespace quendral::byte_scan
