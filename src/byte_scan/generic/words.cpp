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
#if defined(__ARM_FEATURE_SIMD32)
#include <arm_acle.h>
#endif

#include "byte_scan/generic/block_loops.hpp"
#include "byte_scan/variant_table.hpp"

namespace quendral::byte_scan {

static_assert(in_tests(variant::words),
              "generic/words.cpp is built where the program or its tests hold it");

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
    // they are looked at. An aligned word never straddles a page, so those loads cannot fault;
    // they reach past the view only as far as the loop set's callers allow (read_alignment,
    // block_loops.hpp). A test build may take them on any target (QUENDRAL_SCAN_ALIGNED_WORDS,
    // CMakeLists.txt), so that the sanitizers see them natively.
#if defined(__riscv) || (defined(__arm__) && !defined(__ARM_FEATURE_UNALIGNED)) || \
    defined(QUENDRAL_SCAN_ALIGNED_WORDS)
    static constexpr bool aligned_loads = true;
#else
    static constexpr bool aligned_loads = false;
#endif

    static_assert(read_alignment % width == 0, "an aligned word lies in the words callers allow");

#if defined(__s390x__)
    static constexpr bool reload_for_tally = true;
#else
    static constexpr bool reload_for_tally = aligned_loads && width == 4;
#endif

    static constexpr word broadcast(unsigned char c) { return each * c; }

    // A constant of a loop, kept in a register on s390x, where an instruction that takes an
    // operand from memory overwrites its register, so that the optimiser otherwise builds the
    // constant again, in two instructions, at each use. Elsewhere it is left to the optimiser.
    static word kept(word constant) {
#if defined(__s390x__)
        return builtins::in_register(constant);
#else
        return constant;
#endif
    }

    // The constants that tell a step of blanks, once a step: on riscv64 GCC loads each from
    // memory again every step, three instructions, rather than keep it in one of its many
    // registers. Elsewhere they are left to the optimiser (on s390x keeping them cost more).
    static word told_constant(word constant) {
#if defined(__riscv)
        return builtins::in_register(constant);
#else
        return constant;
#endif
    }

    static word load(const char* p) {
        word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    static word load_aligned(std::uintptr_t at) {
        word w;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the address of a word of the caller's bytes
        std::memcpy(&w, builtins::assume_aligned<width>(reinterpret_cast<const char*>(at)),
                    sizeof w);
        return w;
    }

    // The first `n` bytes of a word in memory order, n < width.
    static constexpr word first_bytes_of_word(std::size_t n) {
        return big_endian ? ~(~word{0} >> (8 * n)) : ~(~word{0} << (8 * n));
    }

    // The words of the `Bytes` bytes at `p`, in memory order. Where loads are aligned, the
    // words are one more, and the bytes of the first and last outside those asked for are
    // `filler`'s, which must not be a stop of the class that looks at them. Where `p` is aligned
    // the last word is the last whole word again, all filler.
    template <std::size_t Bytes>
    struct words_at {
        static constexpr std::size_t whole = Bytes / width;
        static constexpr std::size_t count = whole + (aligned_loads ? 1 : 0);

        const char* p;
        word filler;
        word last_filler = filler;
        std::uintptr_t base = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{width - 1};
        word before = first_bytes_of_word(reinterpret_cast<std::uintptr_t>(p) - base);

        word operator()(std::size_t k) const {
            if constexpr (!aligned_loads) {
                return load(p + width * k);
            } else {
                if (k == 0) return (load_aligned(base) & ~before) | (filler & before);
                if (k < whole) return load_aligned(base + width * k);
                const auto end = reinterpret_cast<std::uintptr_t>(p) + Bytes - 1;
                return (load_aligned(end & ~std::uintptr_t{width - 1}) & before) |
                       (last_filler & ~before);
            }
        }
    };

    template <std::size_t Bytes, class Visit>
    static void each_word(const char* p, word filler, Visit visit) {
        const words_at<Bytes> words{p, filler};
        for (std::size_t k = 0; k < words.count; ++k) visit(words(k));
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
    //
    // The constants of a quick test are kept(), and, where loads are plain, the words are
    // loaded again for a mask, rather than kept from the test in every register and more.
    static void reload_for_mask() {
        if constexpr (!aligned_loads) builtins::reload_memory();
    }
    static std::uint64_t newline(const char* p) {
        const word newlines = kept(broadcast('\n'));
        const word ones = kept(each);
        const word maybe = any(p, spaces, [&](word x) { return (x ^ newlines) - ones; });
        if ((maybe & high) == 0) return 0;
        reload_for_mask();
        return mask_of(p, spaces, [](word x) { return is(x, '\n'); });
    }
    static std::uint64_t other_than_zero(const char* p) {
        const word zero_bytes = kept(zeros);
        if (any(p, zeros, [&](word x) { return x ^ zero_bytes; }) == 0) return 0;
        reload_for_mask();
        return mask_of(p, zeros, [](word x) { return is_not(x, '0'); });
    }
    // Without the low seven bits kept apart a byte may carry, but only one from 0x8a on, whose
    // own high bit is or-ed in.
    static std::uint64_t other_than_digit(const char* p) {
        const word zero_bytes = kept(zeros);
        const word past_nine = kept(broadcast(0x76));
        const word maybe = any(p, zeros, [&](word x) {
            const word y = x ^ zero_bytes;
            return (y + past_nine) | y;
        });
        if ((maybe & high) == 0) return 0;
        reload_for_mask();
        return mask_of(p, zeros, [](word x) { return not_digit(x); });
    }
    // The high bit of each byte of `y` from 10 on, with `past_nine` 0x76 in each byte, and
    // others set: a byte from 0x8a on may carry, but its own high bit is or-ed in. ARMv6 on
    // adds bytes with saturation (UQADD8), so that none carries and a byte from 10 on ends at
    // 0x80 or more: one operation.
    static word past_nine_bytes(word y, word past_nine) {
#if defined(__ARM_FEATURE_SIMD32)
        static_assert(width == 4, "UQADD8 adds the four bytes of a 32-bit word");
        return __uqadd8(y, past_nine);
#else
        return (y + past_nine) | y;
#endif
    }

    // The loops over digits, zeros and text, where each byte is looked at alone: the aligned
    // words that hold the view's whole blocks, loaded once a run, four a step. Only the first
    // and last words are fixed up, their bytes outside the blocks made `filler`, which is no
    // stop; a quick test (`maybe`, nonzero in `of` where a stop may be) passes over the
    // rest, and `exact`, the high bits of the stops, tells the first. The words reach past the
    // view only as far as read_alignment allows.
    template <class Maybe, class Exact>
    static std::size_t before_in_words(const char* bytes, std::size_t size, word filler, word of,
                                       Maybe maybe, Exact exact) {
        const std::size_t whole = size / block * block;
        if (whole == 0) return 0;
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes);
        const std::uintptr_t first = begin & ~std::uintptr_t{width - 1};
        const std::uintptr_t last = (begin + whole - 1) & ~std::uintptr_t{width - 1};
        const word before = first_bytes_of_word(begin - first);
        const auto stop_in = [&](std::uintptr_t at, word x) -> std::size_t {
            const word stops = exact(x);
            if (stops == 0) return whole;
            const std::size_t bit =
                big_endian
                    ? static_cast<std::size_t>(builtins::zeros_above_highest_set_bit(stops)) -
                          (64 - 8 * width)
                    : static_cast<std::size_t>(builtins::lowest_set_bit(stops));
            return at + bit / 8 - begin;
        };
        std::size_t found = stop_in(first, (load_aligned(first) & ~before) | (filler & before));
        if (found != whole) return found;
        std::uintptr_t at = first + width;
        constexpr std::size_t per_step = block / width;
        for (; at + per_step * width <= last; at += per_step * width) {
            word any = 0;
            for (std::size_t k = 0; k < per_step; ++k) any |= maybe(load_aligned(at + k * width));
            if ((any & of) != 0) break;
        }
        for (; at < last; at += width) {
            const word x = load_aligned(at);
            if ((maybe(x) & of) == 0) continue;
            found = stop_in(at, x);
            if (found != whole) return found;
        }
        // The bytes of the last word from the end of the blocks on are filler; where the blocks
        // end at a word's end, none of it is.
        const std::size_t in_last = (begin + whole) & (width - 1);
        const word kept_bytes = in_last == 0 ? ~word{0} : first_bytes_of_word(in_last);
        return stop_in(last, (load_aligned(last) & kept_bytes) | (filler & ~kept_bytes));
    }
    static std::size_t before_newline(const char* bytes, std::size_t size) {
        const word newlines = kept(broadcast('\n'));
        const word ones = kept(each);
        return before_in_words(
            bytes, size, spaces, high, [&](word x) { return (x ^ newlines) - ones; },
            [](word x) { return is(x, '\n'); });
    }
    static std::size_t before_other_than_zero(const char* bytes, std::size_t size) {
        const word zero_bytes = kept(zeros);
        return before_in_words(
            bytes, size, zeros, ~word{0}, [&](word x) { return x ^ zero_bytes; },
            [](word x) { return is_not(x, '0'); });
    }
    static std::size_t before_other_than_digit(const char* bytes, std::size_t size) {
        const word zero_bytes = kept(zeros);
        const word past_nine = kept(broadcast(0x76));
        return before_in_words(
            bytes, size, zeros, high,
            [&](word x) { return past_nine_bytes(x ^ zero_bytes, past_nine); },
            [](word x) { return not_digit(x); });
    }
    static blank_masks blanks(const char* p) {
        const word space_bytes = kept(spaces);
        if (any(p, spaces, [&](word x) { return x ^ space_bytes; }) == 0) return {0, 0, 0};
        reload_for_mask();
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

    // The newlines of a step of blanks, and whether it is plain. Each byte is a space, a tab
    // or a newline where it has no bits outside theirs, 0x2b, and 3 * byte + 0x27 none of
    // 0x38: among the sixteen bytes made of those bits, only the three pass both. Neither
    // carries from a byte made of those bits, and a byte of any other bits fails the first
    // already. Of the three, only a newline has bit 1: they are counted in byte counters.
    // Its constants are kept() for the plain step; the tally with carriage returns has more
    // of its own, and is the cheaper with none kept.
    template <bool KeptConstants>
    struct tally_of {
        word bits = 0;
        word sums = 0;
        word twos = 0;
        word offset = KeptConstants ? kept(broadcast(0x27)) : broadcast(0x27);
        word bit_1 = KeptConstants ? kept(broadcast(2)) : broadcast(2);

        void take(word x) {
            bits |= x;
            take_but_bits(x);
        }
        void take_but_bits(word x) {
            sums |= x * 3 + offset;
            twos += x & bit_1;
        }
        [[nodiscard]] plain_newlines told(bool leading_newline) const {
            const word outside = told_constant(~broadcast(0x2b));
            const word not_three = told_constant(broadcast(0x38));
            const bool plain = ((bits & outside) | (sums & not_three)) == 0;
            const word count = ((twos >> 1) * told_constant(each)) >> (8 * width - 8);
            return {plain, static_cast<std::uint64_t>(count), leading_newline};
        }
    };

    // With carriage returns, each is made a tab for the tally above, which it is where only
    // bit 2 is taken from it; bit 2 must then be one of a carriage return, which has bit 0 as
    // well, and the byte after it a newline, which has bit 1. That byte's bit 1 is found in
    // the word of the bytes after each, the word shifted a byte with the first of the word
    // after it moved in, so that each word is tallied with the one after it, and a word of
    // spaces needs no tally of its own: the word before it finds a carriage return there.
    using plain_tally = tally_of<true>;

    struct crlf_tally : tally_of<false> {
        word bad = 0;  // bit 0: a byte with bit 2 is no carriage return with a newline next

        void take(word x, word after) {
            const word next = big_endian ? (x << 8) | (after >> (8 * width - 8))
                                         : (x >> 8) | (after << (8 * width - 8));
            bad |= (x >> 2) & ~(x & (next >> 1));
            tally_of::take(x & ~broadcast(4));
        }
        [[nodiscard]] plain_newlines told(bool leading_newline) const {
            plain_newlines result = tally_of::told(leading_newline);
            result.plain = result.plain && (bad & broadcast(1)) == 0;
            return result;
        }
    };

    // A step in quarters: those of spaces alone are told by one test each, which is all that a
    // step of them needs. Each quarter is named at compile time, so that its words are
    // straight code.
    using step = words_at<2 * block>;
    static constexpr std::size_t quarter = step::whole / 4;

    // The words of quarter `Q`, and the extra word of aligned loads with the last.
    template <std::size_t Q, class Visit>
    static void each_of_quarter(const step& words, Visit visit) {
        for (std::size_t k = Q * quarter; k < (Q + 1) * quarter; ++k) visit(words(k));
        if constexpr (Q == 3 && aligned_loads) visit(words(step::whole));
    }
    // Without carriage returns no byte looks at its neighbour, so a quarter of spaces alone
    // adds nothing to the tally and is passed over: only the quarters with a newline in them,
    // in most steps of blank lines one or two, are tallied, and with no call. A byte of x has
    // no bits outside 0x2b just where its byte of x ^ spaces has none, so the union of the
    // quarters' tests stands for the union of their words, which is not taken again. Spaces
    // are the filler at both ends, so that nothing is taken off the count.
    template <std::size_t Q>
    static word other_than_spaces(const step& words, word space_bytes) {
        word other = 0;
        each_of_quarter<Q>(words, [&](word x) { other |= x ^ space_bytes; });
        return other;
    }
    template <std::size_t Q>
    static void tally_unless_spaces(const step& words, word space_bytes, plain_tally& tally) {
        const word other = other_than_spaces<Q>(words, space_bytes);
        if (other == 0) return;
        tally.bits |= other;
        // Where loads are aligned on a 32-bit target, the words kept from the test would take
        // every register and more, and s390x takes an operand from memory at no cost: there
        // the words are loaded again. Elsewhere keeping them is cheaper.
        if constexpr (reload_for_tally) builtins::reload_memory();
        each_of_quarter<Q>(words, [&](word x) { tally.take_but_bits(x); });
    }
    static plain_newlines plain_step(const char* p) {
        const step words{p, spaces};
        const word space_bytes = kept(spaces);
        plain_tally tally;
        tally_unless_spaces<0>(words, space_bytes, tally);
        tally_unless_spaces<1>(words, space_bytes, tally);
        tally_unless_spaces<2>(words, space_bytes, tally);
        tally_unless_spaces<3>(words, space_bytes, tally);
        if (tally.bits == 0) return {true, 0, *p == '\n'};
        return tally.told(*p == '\n');
    }
    // With carriage returns, a quarter of spaces alone is passed over too, as the word before
    // it checks its first byte. The last word's bytes after are newlines, so that the step's
    // last byte, a carriage return, passes: it waits for the next step. Where loads are aligned
    // the words tallied have newlines as the filler after the step too, which are taken off
    // the count where the last quarter is tallied; the words tested have spaces.
    template <std::size_t Q>
    static void crlf_tally_quarter(const step& words, crlf_tally& tally) {
        constexpr std::size_t end = Q == 3 ? step::count : (Q + 1) * quarter;
        for (std::size_t k = Q * quarter; k < end; ++k) {
            tally.take(words(k), k + 1 < step::count ? words(k + 1) : broadcast('\n'));
        }
    }
    template <std::size_t Q>
    static bool crlf_tally_unless_spaces(const step& tested, const step& words, crlf_tally& tally) {
        if (other_than_spaces<Q>(tested, spaces) == 0) return false;
        if constexpr (reload_for_tally) builtins::reload_memory();
        crlf_tally_quarter<Q>(words, tally);
        return true;
    }
    // From quarter `q`, the first that is not spaces alone. Out of line, so that the step
    // without carriage returns keeps its registers: the two are in one loop.
    [[gnu::noinline]] static plain_newlines crlf_tallied_from(const char* p, std::size_t q) {
        const step tested{p, spaces};
        const step words{p, spaces, broadcast('\n')};
        crlf_tally tally;
        bool last = true;  // the last quarter is tallied
        switch (q) {
            case 0:
                crlf_tally_quarter<0>(words, tally);
                crlf_tally_unless_spaces<1>(tested, words, tally);
                crlf_tally_unless_spaces<2>(tested, words, tally);
                last = crlf_tally_unless_spaces<3>(tested, words, tally);
                break;
            case 1:
                crlf_tally_quarter<1>(words, tally);
                crlf_tally_unless_spaces<2>(tested, words, tally);
                last = crlf_tally_unless_spaces<3>(tested, words, tally);
                break;
            case 2:
                crlf_tally_quarter<2>(words, tally);
                last = crlf_tally_unless_spaces<3>(tested, words, tally);
                break;
            default: crlf_tally_quarter<3>(words, tally);
        }
        plain_newlines result = tally.told(*p == '\n');
        const std::size_t filler_newlines =
            aligned_loads ? width - (reinterpret_cast<std::uintptr_t>(p) & (width - 1)) : 0;
        if (last) result.count -= filler_newlines;
        result.trailing_cr = p[2 * block - 1] == '\r';
        return result;
    }
    static plain_newlines plain_crlf_step(const char* p) {
        const step words{p, spaces};
        if (other_than_spaces<0>(words, spaces) != 0) return crlf_tallied_from(p, 0);
        if (other_than_spaces<1>(words, spaces) != 0) return crlf_tallied_from(p, 1);
        if (other_than_spaces<2>(words, spaces) != 0) return crlf_tallied_from(p, 2);
        if (other_than_spaces<3>(words, spaces) != 0) return crlf_tallied_from(p, 3);
        return {true, 0, *p == '\n'};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::words>() {
    return block_loops<words_classes>::set();
}

}  // namespace quendral::byte_scan
