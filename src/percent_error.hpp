#pragma once

namespace quendral {

// 100 x (1 - compared / reference), as three operations each rounded on its own, in this
// order. A zero or non-finite reference needs no test: the masked IEEE exceptions give an
// infinity or a NaN, which the report line shows.
[[nodiscard]] inline double percent_error(double compared, double reference) {
    const double quotient = compared / reference;
    const double difference = 1.0 - quotient;
    return 100.0 * difference;
}

}  // namespace quendral
