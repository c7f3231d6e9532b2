// The block scanner in the z13 vector facility's 16-byte vectors, for s390x, whose baseline
// (z196) is older than the facility: chosen where the kernel says the processor has it
// (HWCAP_S390_VXRS). This file alone is compiled for z13 (CMakeLists.txt).

#include "vector_classes.hpp"

namespace quendral::byte_scan {

template <>
loop_set loops_for<variant::zvector>() {
    return block_loops<vector_classes<variant::zvector>>::set();
}

}  // namespace quendral::byte_scan
