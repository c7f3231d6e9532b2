#pragma once
// How many bytes a process has taken in with read(2) and its kin, as the kernel counts them: a
// test bounds by it what the program reads of an input without end, which no clock measures
// on a loaded machine.

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace quendral::e2e {

// The rchar of /proc/PID/io, which holds for an ended child until it is reaped; nothing where
// the kernel keeps no such count or this process may not read it.
[[nodiscard]] std::optional<std::uint64_t> bytes_read_by(pid_t process);

}  // namespace quendral::e2e
