#pragma once

#include <cfloat>

namespace quendral {

// Each operation rounds to binary64 where it is written, never held wider until a store: on
// 32-bit x86 that takes SSE2 arithmetic, which cmake/options.cmake asks for.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to binary64 at each step");

// 100 x (1 - compared / reference), as three operations each rounded on its own, in this
// order. A zero or non-finite reference needs no test: the masked IEEE exceptions give an
// infinity or a NaN, which the report line shows.
[[nodiscard]] inline double percent_error(double compared, double reference) {
    const double quotient = compared / reference;
    const double difference = 1.0 - quotient;
    return 100.0 * difference;
}

}  // namespace quendral
