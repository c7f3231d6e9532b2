// The block scanner in the z13 vector facility's 16-byte vectors, for s390x, whose baseline
// (z196) is older than the facility: chosen where the kernel says the processor has it
// (HWCAP_S390_VXRS). This file alone is compiled for z13 (CMakeLists.txt).

#include "byte_scan/generic/vector_classes.hpp"
#include "flags_of_zvector.hpp"  // its flags give what its row needs, and no more

namespace quendral::byte_scan {
namespace {

// This file's own, so that the classes and loops built over it are this object's alone.
struct zvector_file {
    static constexpr variant owner = variant::zvector;
};

}  // namespace

template <>
loop_set loops_for<variant::zvector>() {
    return block_loops<vector_classes<zvector_file>>::set();
}

}  // namespace quendral::byte_scan
