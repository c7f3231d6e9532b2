#pragma once
// The block scanner's loops, written once for every variant of it (block_scanner.hpp). A
// variant is a set of byte classes: each turns one 64-byte block into a 64-bit mask, bit i for
// byte i, with the widest vector unit it is built for. The loops step a block at a time over
// those masks, so every byte is loaded once, and a newline is counted by a popcount of its mask.
//
// The x86 variants are compiled with instructions the baseline lacks, so their objects may hold
// nothing that the linker could share with the rest of the program: a shared inline function
// or template compiled there might be the copy every caller gets, and fault on a processor
// without those instructions. So this header includes no library header with code in it and
// uses compiler builtins alone, and everything here is a member of a template over the
// variant's classes, which each variant's file defines in its unnamed namespace.

#include <cstddef>
#include <cstdint>

namespace quendral::byte_scan {

inline constexpr std::size_t block = 64;

// The ways to scan: `portable` is built for every target, with the vector extensions of GCC
// and clang (NEON, VSX, SSE2 or plain integer code, whatever the target has); the others are
// x86-64's alone and are chosen at run time by what the processor has.
enum class variant : unsigned char { portable, sse2, avx2, avx512bw };

// Whole 64-byte blocks of blanks and line ends, and where they stop.
struct blank_run {
    std::size_t length;         // how many bytes are blanks and line ends
    std::uint64_t newlines;     // how many of them are newlines
    std::size_t after_newline;  // the index just past the last newline, when there is one
};

// A variant's loops over the whole blocks at the start of `bytes` (`size` of them in view):
// the index of the first byte of the class named, or of the first byte past the whole blocks
// where none has one. Only bytes in view are ever looked at.
struct loop_set {
    using scan = std::size_t (*)(const char* bytes, std::size_t size);
    scan before_newline;
    scan before_other_than_zero;
    scan before_other_than_digit;
    // Spaces, tabs, newlines and carriage returns directly before a newline; a carriage return
    // whose next byte is not in view is left out, for the caller to decide on.
    blank_run (*blanks)(const char* bytes, std::size_t size);
};

// The loops of variant `V`, defined in its own file. The addresses are taken when it is called,
// not stored in a table, so that the program has no more relocations to apply as it starts.
template <variant V>
loop_set loops_for();

// The masks of one block that a blank run needs.
struct blank_masks {
    std::uint64_t other;    // neither blank nor newline nor carriage return
    std::uint64_t newline;  // '\n'
    std::uint64_t cr;       // '\r'
};

// The loops over a variant's byte classes. `Classes` has, for a block at `p`:
//   newline(p), other_than_zero(p), other_than_digit(p): masks; blanks(p): blank_masks.
template <class Classes>
struct block_loops {
    static int first(std::uint64_t mask) { return __builtin_ctzll(mask); }
    static std::uint64_t ones(std::uint64_t mask) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
        // Without the instruction the builtin is a call into the compiler's library.
        mask -= (mask >> 1) & 0x5555'5555'5555'5555;
        mask = (mask & 0x3333'3333'3333'3333) + ((mask >> 2) & 0x3333'3333'3333'3333);
        mask = (mask + (mask >> 4)) & 0x0f0f'0f0f'0f0f'0f0f;
        return (mask * 0x0101'0101'0101'0101) >> 56;
#else
        return static_cast<std::uint64_t>(__builtin_popcountll(mask));
#endif
    }
    // The index just past the last set bit of `mask`, which has one.
    static std::size_t past_last(std::uint64_t mask) {
        return block - static_cast<std::size_t>(__builtin_clzll(mask));
    }

    template <class Mask>
    static std::size_t before(const char* bytes, std::size_t size, Mask mask) {
        std::size_t at = 0;
        for (; size - at >= block; at += block) {
            const std::uint64_t stops = mask(bytes + at);
            if (stops != 0) return at + static_cast<std::size_t>(first(stops));
        }
        return at;
    }

    static std::size_t before_newline(const char* bytes, std::size_t size) {
        return before(bytes, size, [](const char* p) { return Classes::newline(p); });
    }
    static std::size_t before_other_than_zero(const char* bytes, std::size_t size) {
        return before(bytes, size, [](const char* p) { return Classes::other_than_zero(p); });
    }
    static std::size_t before_other_than_digit(const char* bytes, std::size_t size) {
        return before(bytes, size, [](const char* p) { return Classes::other_than_digit(p); });
    }

    static void count_newlines(blank_run& run, std::size_t at, std::uint64_t newlines) {
        if (newlines == 0) return;
        run.newlines += ones(newlines);
        run.after_newline = at + past_last(newlines);
    }

    // A carriage return is a line end only with a newline right after it: in the block, that
    // newline's bit one place up; the last byte's carriage return waits for the next block.
    static blank_run blanks(const char* bytes, std::size_t size) {
        constexpr std::uint64_t last_byte = std::uint64_t{1} << (block - 1);
        blank_run run{0, 0, 0};
        std::uint64_t waiting_cr = 0;  // 1 when the last byte taken is a carriage return
        std::size_t at = 0;
        for (; size - at >= block; at += block) {
            const blank_masks m = Classes::blanks(bytes + at);
            if ((waiting_cr & ~m.newline) != 0) {
                run.length = at - 1;  // that carriage return ends the run
                return run;
            }
            const std::uint64_t stops = m.other | (m.cr & ~(m.newline >> 1) & ~last_byte);
            if (stops != 0) {
                const int stop = first(stops);
                count_newlines(run, at, m.newline & ((std::uint64_t{1} << stop) - 1));
                run.length = at + static_cast<std::size_t>(stop);
                return run;
            }
            count_newlines(run, at, m.newline);
            waiting_cr = m.cr >> (block - 1);
        }
        const bool newline_next = at < size && bytes[at] == '\n';
        run.length = waiting_cr != 0 && !newline_next ? at - 1 : at;
        return run;
    }

    static loop_set set() {
        return {&before_newline, &before_other_than_zero, &before_other_than_digit, &blanks};
    }
};

}  // namespace quendral::byte_scan
