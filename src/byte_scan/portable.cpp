// The block scanner in the vector extensions' 16-byte vectors, where the target's baseline has
// a vector unit for them: SSE2 on x86, NEON on arm64, VSX on ppc64el. On x86 it is built for
// the tests, which run it natively; the program takes SSE2 or wider there.

#include "vector_classes.hpp"

namespace quendral::byte_scan {

template <>
loop_set loops_for<variant::portable>() {
    return block_loops<vector_classes<variant::portable>>::set();
}

}  // namespace quendral::byte_scan
