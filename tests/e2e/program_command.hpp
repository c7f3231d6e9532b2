#pragma once
// The command that starts the program: the file that execve(2) runs and the arguments that it
// gets. In a cross build, the emulator that runs this build's programs goes first.

#include <string>
#include <vector>

#include "run_quendral.hpp"

namespace quendral::e2e {

struct program_command {
    std::string file;
    std::vector<std::string> arguments;  // arguments[0] first
};

// `program` is the path of the program to run: the built one, or a copy of it that another
// user can reach. `arguments` are those after the program's name. A Windows program not started
// directly is started by the launcher, which takes no arguments for it.
[[nodiscard]] program_command quendral_command(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               windows_start way = windows_start::direct);

}  // namespace quendral::e2e
