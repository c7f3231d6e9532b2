// The block scanner in the vector extensions' 16-byte vectors, where the target's baseline has
// a vector unit for them: SSE2 on x86, NEON on arm64, VSX on ppc64el. On x86 it is built for
// the tests, which run it natively; the program takes SSE2 or wider there.

#include "byte_scan/generic/vector_classes.hpp"
#include "flags_of_portable.hpp"  // its flags give what its row needs, and no more

namespace quendral::byte_scan {
namespace {

// This file's own, so that the classes and loops built over it are this object's alone.
struct portable_file {
    static constexpr variant owner = variant::portable;
};

}  // namespace

template <>
loop_set loops_for<variant::portable>() {
    return block_loops<vector_classes<portable_file>>::set();
}

}  // namespace quendral::byte_scan
