// Linked into a copy of the program, before its main, to force one variant of the block
// scanner (QUENDRAL_FORCED_VARIANT, a name of byte_scan::variant) for every long run of the
// run: .ci/check-identity compares each such copy with the program as it ships. A copy whose
// variant this processor cannot run says so on standard error and exits 77, reading nothing.

#include <unistd.h>

#include "block_scanner.hpp"

namespace {

[[gnu::constructor]] void force_variant() {
    if (quendral::byte_scan::use_variant(quendral::byte_scan::variant::QUENDRAL_FORCED_VARIANT)) {
        return;
    }
    constexpr char message[] = "this processor lacks the instructions of the forced variant\n";
    // Nothing more can be done where the message does not go out: the status tells.
    [[maybe_unused]] const ssize_t wrote = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(77);
}

}  // namespace
