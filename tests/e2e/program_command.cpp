#include "program_command.hpp"

#include <algorithm>
#include <stdexcept>

#include "emulator.hpp"
#include "run_quendral.hpp"

#ifndef QUENDRAL_BINARY
#error "QUENDRAL_BINARY must name the built program"
#endif

namespace quendral::e2e {

bool runs_under_emulator() { return !emulator.empty(); }
bool runs_on_windows() { return windows_program; }

namespace {

// What the launcher is given: how to start the program, then the program, by the name that
// Windows gives the path (Wine's drive Z: is the Unix root).
std::vector<std::string> launcher_words(windows_start start, const std::string& program) {
    std::vector<std::string> words{windows_launcher};
    switch (start) {
        case windows_start::without_stdin: words.insert(words.end(), {"--without", "stdin"}); break;
        case windows_start::without_stdout:
            words.insert(words.end(), {"--without", "stdout"});
            break;
        case windows_start::without_stderr:
            words.insert(words.end(), {"--without", "stderr"});
            break;
        case windows_start::pair_file_unshared: words.emplace_back("--hold-tmpfile"); break;
        case windows_start::direct: break;
    }
    std::string windows_path = "Z:" + program;
    std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
    words.push_back(windows_path);
    return words;
}

}  // namespace

program_command quendral_command(const std::string& program,
                                 const std::vector<std::string>& arguments, windows_start start) {
    if (start != windows_start::direct) {
        if (!windows_program || *windows_launcher == '\0') {
            throw std::logic_error("only a Windows build's program is started by the launcher");
        }
        std::vector<std::string> words(emulator.begin(), emulator.end());
        const std::vector<std::string> launcher = launcher_words(start, program);
        words.insert(words.end(), launcher.begin(), launcher.end());
        return {words.front(), words};
    }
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
