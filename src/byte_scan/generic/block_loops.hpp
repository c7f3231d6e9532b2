#pragma once
// The block scanner's loops, written once for every variant of it (block_scanner.hpp). A
// variant is a set of byte classes: each turns one 64-byte block into a 64-bit mask, bit i for
// byte i, with the widest vector unit it is built for. The loops step a block at a time over
// those masks, so every byte is loaded once, and a newline is counted by a popcount of its mask.
//
// Some variants are compiled with instructions the target's baseline lacks, so their objects may
// hold nothing that the linker could share with the rest of the program: a shared inline
// function or template compiled there might be the copy every caller gets, and fault on a
// processor without those instructions. So this header includes no library header with code in
// it and uses compiler builtins alone, and everything here is a member of a template over the
// variant's classes, which each variant's file defines in its unnamed namespace, or over a type
// of it (.ci/check-symbols checks that such objects define no weak or unique symbol).

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "byte_scan/variant.hpp"
#include "compiler_builtins.hpp"

// Where a debug build runs under AddressSanitizer, the loops assert that each view meets the
// contract of read_alignment below.
#if !defined(NDEBUG) && defined(__SANITIZE_ADDRESS__)
#define QUENDRAL_SCAN_CHECKS_VIEWS 1
#elif !defined(NDEBUG) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDRAL_SCAN_CHECKS_VIEWS 1
#endif
#endif
#ifdef QUENDRAL_SCAN_CHECKS_VIEWS
#include <sanitizer/asan_interface.h>
#endif

namespace quendral::byte_scan {

inline constexpr std::size_t block = 64;

// Whole 64-byte blocks of blanks and line ends, and where they stop.
struct blank_run {
    std::size_t length;         // how many bytes are blanks and line ends
    std::size_t newlines;       // how many of them are newlines
    std::size_t after_newline;  // the index just past the last newline, when there is one
};

// How far around its view a loop may read: the rest of each aligned word of this many bytes
// that holds a byte of the view's whole blocks. In its loops over digits, zeros and text, and
// in all of them where unaligned loads are dear, the word-at-a-time variant loads those whole
// words, and sets aside the bytes outside the view before it looks (words.cpp); the vector
// variants read the view alone. So a view must lie in
// an object that holds those words too: a buffer aligned to this and a whole number of such
// words long holds them for any view into it (the reader's, pair_stream.hpp). A debug build
// under AddressSanitizer, which knows where objects end, asserts it of every view.
inline constexpr std::size_t read_alignment = sizeof(std::uintptr_t);

// A variant's loops over the whole blocks at the start of `bytes` (`size` of them in view):
// the index of the first byte of the class named, or of the first byte past the whole blocks
// where none has one. Only bytes in view decide it, though a loop may read as far around them
// as read_alignment allows.
struct loop_set {
    using scan = std::size_t (*)(const char* bytes, std::size_t size);
    scan before_newline;
    scan before_other_than_zero;
    scan before_other_than_digit;
    // Spaces, tabs, newlines and carriage returns directly before a newline; a carriage return
    // whose next byte is not in view is left out, for the caller to decide on.
    blank_run (*blanks)(const char* bytes, std::size_t size);
    // The variant whose byte classes these loops are built over: told by the loops themselves,
    // so that a test can see which code runs, not only which name was asked for.
    variant owner;
};

// The loops of variant `V`, defined in its own file. The addresses are taken when it is called,
// not stored in a table, so that the program has no more relocations to apply as it starts.
template <variant V>
loop_set loops_for();

// The loops of `v`, named at run time, where `Defined(v)` says that this library defines them
// (the program's variants, or those the tests alone hold); none for the rest, whose
// loops_for<V>() no file of the library defines.
template <bool (*Defined)(variant), variant V>
loop_set loops_if_defined() {
    if constexpr (Defined(V)) {
        return loops_for<V>();
    } else {
        return {};
    }
}
template <bool (*Defined)(variant)>
loop_set loops_by_name(variant v) {
    switch (v) {
        case variant::words: return loops_if_defined<Defined, variant::words>();
        case variant::portable: return loops_if_defined<Defined, variant::portable>();
        case variant::sse2: return loops_if_defined<Defined, variant::sse2>();
        case variant::avx2: return loops_if_defined<Defined, variant::avx2>();
        case variant::neon: return loops_if_defined<Defined, variant::neon>();
        case variant::vsx: return loops_if_defined<Defined, variant::vsx>();
        case variant::zvector: return loops_if_defined<Defined, variant::zvector>();
    }
    return {};  // not reached: the switch covers every variant
}

// The masks of one block that a blank run needs.
struct blank_masks {
    std::uint64_t other;    // neither blank nor newline nor carriage return
    std::uint64_t newline;  // '\n'
    std::uint64_t cr;       // '\r'
};

// What a variant's plain_step() tells of two blocks.
struct plain_newlines {
    bool plain;                // both hold only spaces, tabs and newlines (and for
                               // plain_crlf_step(), carriage returns directly before a newline)
    std::uint64_t count;       // the newlines in them, where they are plain
    bool leading_newline;      // the first byte is a newline, where they are plain
    bool trailing_cr = false;  // the last byte is a carriage return, which waits for the next
};

// The loops over a variant's byte classes. `Classes` names its variant as `owner`, and has, for
// a block at `p`:
//   newline(p), other_than_zero(p), other_than_digit(p): masks; blanks(p): blank_masks;
// and for a step of two blocks, plain_step(p): plain_newlines. A variant whose masks cost more
// than its vectors also has plain_crlf_step(p), the same with carriage returns before newlines,
// which the loop takes from the first step that has one, and may have only_digits(p), true
// just where the step is all digits, which the loop over digits asks before it makes masks. A
// variant may also have loops of its own over the three classes, before_newline(bytes, size)
// and so on, which are then taken instead of these.
template <class Classes>
struct block_loops {
    static std::size_t first(std::uint64_t mask) {
        return static_cast<std::size_t>(builtins::lowest_set_bit(mask));
    }
    static std::size_t ones(std::uint64_t mask) {
#if defined(__x86_64__) && !defined(__POPCNT__)
        // Without the instruction the builtin is a call into the compiler's library.
        mask -= (mask >> 1) & 0x5555'5555'5555'5555;
        mask = (mask & 0x3333'3333'3333'3333) + ((mask >> 2) & 0x3333'3333'3333'3333);
        mask = (mask + (mask >> 4)) & 0x0f0f'0f0f'0f0f'0f0f;
        return static_cast<std::size_t>((mask * 0x0101'0101'0101'0101) >> 56);
#elif defined(__i386__) && !defined(__POPCNT__)
        // The same in the halves' registers, which are added once their nibbles hold at most
        // 4, so that the sum of a nibble still fits.
        std::uint32_t low = static_cast<std::uint32_t>(mask);
        std::uint32_t high = static_cast<std::uint32_t>(mask >> 32);
        low -= (low >> 1) & 0x5555'5555;
        high -= (high >> 1) & 0x5555'5555;
        std::uint32_t sum = (low & 0x3333'3333) + ((low >> 2) & 0x3333'3333) +
                            (high & 0x3333'3333) + ((high >> 2) & 0x3333'3333);
        sum = (sum & 0x0f0f'0f0f) + ((sum >> 4) & 0x0f0f'0f0f);
        return (sum * 0x0101'0101) >> 24;
#else
        return static_cast<std::size_t>(builtins::set_bits(mask));
#endif
    }
    // The index just past the last set bit of `mask`, which has one.
    static std::size_t past_last(std::uint64_t mask) {
        return block - static_cast<std::size_t>(builtins::zeros_above_highest_set_bit(mask));
    }
    // The mask of the first `n` bytes of a block.
    static std::uint64_t first_bytes(std::size_t n) {
        return n >= block ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    }

    // Whether the object that `bytes` lies in holds the aligned words around the view's whole
    // blocks, as read_alignment requires: AddressSanitizer alone knows where it ends.
    static bool meets_read_contract([[maybe_unused]] const char* bytes,
                                    [[maybe_unused]] std::size_t size) {
#ifdef QUENDRAL_SCAN_CHECKS_VIEWS
        const std::size_t whole = size / block * block;
        if (whole == 0) return true;
        constexpr std::uintptr_t in_word = read_alignment - 1;
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes) & ~in_word;
        const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + whole + in_word) & ~in_word;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the first word the loops may read
        return __asan_region_is_poisoned(reinterpret_cast<void*>(begin), end - begin) == nullptr;
#else
        return true;
#endif
    }
    static void check_view([[maybe_unused]] const char* bytes, [[maybe_unused]] std::size_t size) {
        assert(meets_read_contract(bytes, size) &&
               "the view's object must hold the aligned words around it (read_alignment)");
    }

    // Two blocks a step, so that the test that ends the loop waits on both at once. Where
    // `clear` tells of a step that it holds no stop, its masks are not made.
    template <class Mask, class Clear>
    static std::size_t before(const char* bytes, std::size_t size, Mask mask, Clear clear) {
        check_view(bytes, size);
        std::size_t at = 0;
        for (; size - at >= 2 * block; at += 2 * block) {
            if (clear(bytes + at)) continue;
            const std::uint64_t stops = mask(bytes + at);
            const std::uint64_t later_stops = mask(bytes + at + block);
            if ((stops | later_stops) != 0) {
                return stops != 0 ? at + first(stops) : at + block + first(later_stops);
            }
        }
        if (size - at < block) return at;
        const std::uint64_t stops = mask(bytes + at);
        return stops != 0 ? at + first(stops) : at + block;
    }

    static std::size_t before_newline(const char* bytes, std::size_t size) {
        if constexpr (requires { Classes::before_newline(bytes, size); }) {
            check_view(bytes, size);
            return Classes::before_newline(bytes, size);
        }
        return before(
            bytes, size, [](const char* p) { return Classes::newline(p); },
            [](const char*) { return false; });
    }
    static std::size_t before_other_than_zero(const char* bytes, std::size_t size) {
        if constexpr (requires { Classes::before_other_than_zero(bytes, size); }) {
            check_view(bytes, size);
            return Classes::before_other_than_zero(bytes, size);
        }
        return before(
            bytes, size, [](const char* p) { return Classes::other_than_zero(p); },
            [](const char*) { return false; });
    }
    static std::size_t before_other_than_digit(const char* bytes, std::size_t size) {
        if constexpr (requires { Classes::before_other_than_digit(bytes, size); }) {
            check_view(bytes, size);
            return Classes::before_other_than_digit(bytes, size);
        }
        return before(
            bytes, size, [](const char* p) { return Classes::other_than_digit(p); },
            [](const char* p) {
                if constexpr (requires { Classes::only_digits(p); }) {
                    return Classes::only_digits(p);
                } else {
                    return false;
                }
            });
    }

    // A blank run in progress: its newlines so far, and the step of blocks that holds the last
    // of them, whose place is worked out once, as the run ends. Which step that is is a choice
    // without a branch: whether a step holds a newline is often as likely as not.
    struct blank_scan {
        std::size_t newlines = 0;
        std::size_t last_newline_step = 0;  // where newlines != 0
        std::size_t waiting_cr = 0;         // 1 when the last byte taken is a carriage return

        // A count fits in a size_t, as the newlines are bytes of the view: kept so, a 32-bit
        // target adds and tests one register a step, not a pair.
        void count(std::size_t at, std::uint64_t found) {
            const auto counted = static_cast<std::size_t>(found);
            newlines += counted;
            last_newline_step = counted != 0 ? at : last_newline_step;
        }
    };

    // The run of `length` bytes: the index just past its last newline, which lies in the one or
    // two whole blocks at the step noted, is found in their newline masks, made again for this.
    [[gnu::always_inline]] static blank_run ended(const char* bytes, std::size_t size,
                                                  const blank_scan& scan, std::size_t length) {
        blank_run run{length, scan.newlines, 0};
        if (scan.newlines == 0) return run;
        const std::size_t step = scan.last_newline_step;
        const std::size_t later = step + block;
        if (later + block <= size && later < length) {
            const std::uint64_t newlines =
                Classes::newline(bytes + later) & first_bytes(length - later);
            if (newlines != 0) {
                run.after_newline = later + past_last(newlines);
                return run;
            }
        }
        run.after_newline =
            step + past_last(Classes::newline(bytes + step) & first_bytes(length - step));
        return run;
    }

    // The bytes of a block that end a run. A carriage return is a line end only with a newline
    // right after it: in the block, that newline's bit one place up; the last byte's carriage
    // return waits for the next block, and one waiting from the block before needs bit 0.
    static std::uint64_t stops_in(const blank_masks& m) {
        constexpr std::uint64_t last_byte = std::uint64_t{1} << (block - 1);
        return m.other | (m.cr & ~(m.newline >> 1) & ~last_byte);
    }

    // Takes the block at `at`, or the part of it before the run ends; where it ends, false,
    // with the run's length in `length`.
    static bool take(blank_scan& scan, std::size_t at, const blank_masks& m, std::size_t& length) {
        if ((scan.waiting_cr & ~m.newline) != 0) {
            length = at - 1;  // that carriage return ends the run
            return false;
        }
        const std::uint64_t stops = stops_in(m);
        if (stops != 0) {
            const std::size_t stop = first(stops);
            scan.count(at, ones(m.newline & first_bytes(stop)));
            length = at + stop;
            return false;
        }
        scan.count(at, ones(m.newline));
        scan.waiting_cr = static_cast<std::size_t>(m.cr >> (block - 1));
        return true;
    }

    // Two blocks with carriage returns directly before a newline allowed, from their masks: for
    // a variant that makes masks cheaply. A carriage return in the last byte waits.
    static plain_newlines plain_from_masks(const char* p) {
        const blank_masks m = Classes::blanks(p);
        const blank_masks later = Classes::blanks(p + block);
        const std::uint64_t lone_cr = m.cr & ~(m.newline >> 1 | later.newline << (block - 1));
        return {(m.other | lone_cr | stops_in(later)) == 0, ones(m.newline) + ones(later.newline),
                (m.newline & 1) != 0, (later.cr >> (block - 1)) != 0};
    }

    static plain_newlines plain_step(const char* p, bool crlf) {
        if (!crlf) return Classes::plain_step(p);
        if constexpr (requires { Classes::plain_crlf_step(p); }) {
            return Classes::plain_crlf_step(p);
        } else {
            return plain_from_masks(p);
        }
    }

    // A step that is not plain, block by block on its masks: true where both blocks are taken,
    // false where the run ends in them, with its length in `length`. Kept out of line, so that
    // the loop over plain steps keeps its registers to itself.
    [[gnu::noinline]] static bool mixed_step(const char* bytes, std::size_t at, blank_scan& scan,
                                             bool& crlf, std::size_t& length) {
        const blank_masks m = Classes::blanks(bytes + at);
        const blank_masks later = Classes::blanks(bytes + at + block);
        crlf = crlf || (m.cr | later.cr) != 0;
        return take(scan, at, m, length) && take(scan, at + block, later, length);
    }

    // Plain steps from `at` up to `end`, to the first that is not: a loop with no call in it,
    // so that the variant's constants stay in registers from step to step, and one for each
    // test. A carriage return waits only where one has been met, so only with CR LF.
    template <bool CrLf>
    static std::size_t plain_steps(const char* bytes, std::size_t at, std::size_t end,
                                   blank_scan& scan) {
        for (; at < end; at += 2 * block) {
            const plain_newlines plain = plain_step(bytes + at, CrLf);
            if (!plain.plain || (CrLf && scan.waiting_cr != 0 && !plain.leading_newline)) break;
            scan.count(at, plain.count);
            if constexpr (CrLf) scan.waiting_cr = plain.trailing_cr ? 1 : 0;
        }
        return at;
    }

    // Two blocks a step. Most steps of most runs are plain, and are told by one test of both
    // blocks, which counts their newlines too; the test allows carriage returns before newlines
    // only from the first step that has one, as that costs more. A step that is not plain, the
    // one that holds the end above all, goes block by block.
    static blank_run blanks(const char* bytes, std::size_t size) {
        check_view(bytes, size);
        blank_scan scan;
        bool crlf = false;  // a carriage return has been met
        std::size_t at = 0;
        const std::size_t steps_end = size / (2 * block) * (2 * block);
        for (; at < steps_end; at += 2 * block) {
            at = crlf ? plain_steps<true>(bytes, at, steps_end, scan)
                      : plain_steps<false>(bytes, at, steps_end, scan);
            if (at == steps_end) break;
            // Copies for the step out of line, so that the loop's own stay in registers.
            blank_scan taken = scan;
            bool met = crlf;
            std::size_t length = 0;
            if (!mixed_step(bytes, at, taken, met, length)) {
                return ended(bytes, size, taken, length);
            }
            scan = taken;
            crlf = met;
        }
        if (size - at >= block) {
            std::size_t length = 0;
            if (!take(scan, at, Classes::blanks(bytes + at), length)) {
                return ended(bytes, size, scan, length);
            }
            at += block;
        }
        const bool newline_next = at < size && bytes[at] == '\n';
        return ended(bytes, size, scan, scan.waiting_cr != 0 && !newline_next ? at - 1 : at);
    }

    static loop_set set() {
        return {&before_newline, &before_other_than_zero, &before_other_than_digit, &blanks,
                Classes::owner};
    }
};

}  // namespace quendral::byte_scan
