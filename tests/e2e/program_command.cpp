#include "program_command.hpp"

#include "emulator.hpp"
#include "run_quendral.hpp"

#ifndef QUENDRAL_BINARY
#error "QUENDRAL_BINARY must name the built program"
#endif

namespace quendral::e2e {

bool runs_under_emulator() { return !emulator.empty(); }
bool runs_on_windows() { return windows_program; }

program_command quendral_command(const std::string& program,
                                 const std::vector<std::string>& arguments) {
    // The program sees the built path as its name, even when a copy of it runs; an emulator
    // takes in that place the file that it is to run, and names the program after it.
    program_command command{program, {QUENDRAL_BINARY}};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    if (!emulator.empty()) {
        command.arguments[0] = program;
        command.arguments.insert(command.arguments.begin(), emulator.begin(), emulator.end());
        command.file = *emulator.begin();
    }
    return command;
}

}  // namespace quendral::e2e
