// Linked into a copy of the program, before its main, to force one variant of the block
// scanner (QUENDRAL_FORCED_VARIANT, a name of byte_scan::variant) for every long run of the
// run: .ci/check-identity compares each such copy with the program as it ships. A copy whose
// variant this processor cannot run says so on standard error and exits 77, reading nothing.
//
// Run with the one argument --loops-in-use, a copy writes the name of the variant whose loops
// it has in use, as the loops themselves tell it, and exits 0, reading nothing: so the check
// sees which code the copy runs, which the bytes it prints cannot show, as every variant
// prints the same bytes.

#include <unistd.h>

#include <cstring>
#include <string>

#include "byte_scan/block_scanner.hpp"

namespace {

void say(const std::string& text) {
    // Nothing more can be done where the message does not go out: the status tells.
    [[maybe_unused]] const ssize_t wrote = write(STDOUT_FILENO, text.data(), text.size());
}

// glibc calls a constructor with the program's arguments, before main.
[[gnu::constructor]] void force_variant(int argc, char** argv, char** /*environment*/) {
    namespace byte_scan = quendral::byte_scan;
    if (!byte_scan::use_variant(byte_scan::variant::QUENDRAL_FORCED_VARIANT)) {
        constexpr char message[] = "this processor lacks the instructions of the forced variant\n";
        [[maybe_unused]] const ssize_t wrote = write(STDERR_FILENO, message, sizeof message - 1);
        _exit(77);
    }
    if (argc == 2 && std::strcmp(argv[1], "--loops-in-use") == 0) {
        say(std::string(byte_scan::variant_name(byte_scan::active_loops().owner)) + "\n");
        _exit(0);
    }
}

}  // namespace
