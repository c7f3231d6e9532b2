// The block scanner in NEON's 16-byte vectors, for armhf, whose baseline (ARMv7 with VFP) has
// no NEON: chosen where the kernel says the processor has it (HWCAP_ARM_NEON). This file alone
// is compiled for NEON (CMakeLists.txt).

#include "vector_classes.hpp"

namespace quendral::byte_scan {

template <>
loop_set loops_for<variant::neon>() {
    return block_loops<vector_classes<variant::neon>>::set();
}

}  // namespace quendral::byte_scan
