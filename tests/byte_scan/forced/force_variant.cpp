// Linked into a copy of the program, before its main, to force one variant of the block
// scanner (QUENDRAL_FORCED_VARIANT, a name of byte_scan::variant) for every long run of the
// run: .ci/check-identity compares each such copy with the program as it ships. A copy whose
// variant this processor cannot run says so on standard error and exits 77, reading nothing.
//
// Run with the one argument --loops-in-use, a copy writes the name of the variant whose loops
// it has in use, as the loops themselves tell it, and exits 0, reading nothing: so the check
// sees which code the copy runs, which the bytes it prints cannot show, as every variant
// prints the same bytes.

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "byte_scan/tests_only.hpp"
#include "system_io.hpp"

namespace {

constexpr int standard_output = 1;
constexpr int standard_error = 2;

void say(int fd, std::string_view text) {
    // Nothing more can be done where the message does not go out: the status tells.
    [[maybe_unused]] const int mode_error = quendral::write_standard_streams_as_bytes();
    [[maybe_unused]] const int error = quendral::write_all(fd, text);
}

void force_variant(int argc, char** argv) {
    namespace byte_scan = quendral::byte_scan;
    if (!byte_scan::use_test_variant(byte_scan::variant::QUENDRAL_FORCED_VARIANT)) {
        say(standard_error, "this processor lacks the instructions of the forced variant\n");
        std::_Exit(77);
    }
    if (argc == 2 && std::strcmp(argv[1], "--loops-in-use") == 0) {
        say(standard_output,
            std::string(byte_scan::variant_name(byte_scan::active_loops().owner)) + "\n");
        std::_Exit(0);
    }
}

#ifdef _WIN32
// The C runtime calls constructors with nothing; it has the arguments in __argc and __argv.
[[gnu::constructor]] void force_variant_at_start() { force_variant(__argc, __argv); }
#else
// glibc calls a constructor with the program's arguments, before main.
[[gnu::constructor]] void force_variant_at_start(int argc, char** argv, char** /*environment*/) {
    force_variant(argc, argv);
}
#endif

}  // namespace
