/*
 * Scans a process's /proc io file, pair by pair, for one counter.
 */
#include "read_count.hpp"

#include <fstream>
#include <string>

namespace quendral::e2e {

std::optional<std::uint64_t> bytes_read_by(pid_t process) {
    std::ifstream io("/proc/" + std::to_string(process) + "/io");
    std::string field;
    std::uint64_t count = 0;
    while (io >> field >> count) {
        if (field == "rchar:") return count;
    }
    // A failed open lands here too, as the first extraction fails.
    return std::nullopt;
}

}  // namespace quendral::e2e
