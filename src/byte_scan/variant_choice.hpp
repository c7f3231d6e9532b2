#pragma once
// Which block-scanner variants a processor runs, and which of them the program takes, from what
// the processor reports (processor.hpp) and nothing else: the tests hold both to a table of
// real processors, whatever processor they run on.

#include <span>

#include "processor.hpp"
#include "variant.hpp"

namespace quendral::byte_scan {

// Whether a processor that reports `p` has every instruction that variant `v` is built with,
// and a kernel that saves the registers it uses across a switch.
[[nodiscard]] bool runs_on(variant v, const processor_report& p);

// The fastest of `built` (slowest first) that runs on `p`; the first where none does.
[[nodiscard]] variant choice_among(std::span<const variant> built, const processor_report& p);

}  // namespace quendral::byte_scan
