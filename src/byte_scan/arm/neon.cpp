// The block scanner in NEON's 16-byte vectors, for armhf, whose baseline (ARMv7 with VFP) has
// no NEON: chosen where the kernel says the processor has it (HWCAP_ARM_NEON). This file alone
// is compiled for NEON (CMakeLists.txt).

#include "byte_scan/generic/vector_classes.hpp"
#include "flags_of_neon.hpp"  // its flags give what its row needs, and no more

namespace quendral::byte_scan {
namespace {

// This file's own, so that the classes and loops built over it are this object's alone.
struct neon_file {
    static constexpr variant owner = variant::neon;
};

}  // namespace

template <>
loop_set loops_for<variant::neon>() {
    return block_loops<vector_classes<neon_file>>::set();
}

}  // namespace quendral::byte_scan
