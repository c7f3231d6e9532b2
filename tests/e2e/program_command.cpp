#include "program_command.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "emulator.hpp"
#include "run_quendral.hpp"

#ifndef QUENDRAL_BINARY
#error "QUENDRAL_BINARY must name the built program"
#endif

namespace quendral::e2e {

namespace {

// How the tests start the program: this build's, as configured, or, where QUENDRAL_E2E_START
// names another build's start-quendral file (one word a line, an emulator's first, the program
// last), that build's: a harness built for this machine runs the cross builds' programs under
// their emulators, and the clang and libc++ builds' as they are (tests/e2e/CMakeLists.txt).
struct start_command {
    std::vector<std::string> emulator;
    std::string program;
    bool windows = false;
};

start_command read_start_file(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot read QUENDRAL_E2E_START, ") + path);
    start_command command;
    for (std::string word; std::getline(in, word);) {
        if (!word.empty()) command.emulator.push_back(word);
    }
    if (command.emulator.empty()) throw std::runtime_error(std::string("no command in ") + path);
    command.program = command.emulator.back();
    command.emulator.pop_back();
    command.windows = std::string_view(command.program).ends_with(".exe");
    return command;
}

const start_command& start() {
    static const start_command command = [] {
        const char* path = std::getenv("QUENDRAL_E2E_START");
        if (path != nullptr && *path != '\0') return read_start_file(path);
        return start_command{{emulator.begin(), emulator.end()}, QUENDRAL_BINARY, windows_program};
    }();
    return command;
}

// What of an ELF file's header tells its system call ABI: the magic, the class (32 or 64 bits),
// the byte order and the machine.
std::string elf_identity(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(20, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.gcount() != static_cast<std::streamsize>(head.size())) return {};
    return head.substr(0, 6) + head.substr(18, 2);
}

}  // namespace

const std::string& built_program() { return start().program; }
bool runs_under_emulator() { return !start().emulator.empty(); }
std::string program_starter() { return runs_under_emulator() ? start().emulator.front() : ""; }
bool runs_on_windows() { return start().windows; }

bool has_this_processes_abi() {
    static const bool same = !runs_under_emulator() && !runs_on_windows() &&
                             !elf_identity(built_program()).empty() &&
                             elf_identity(built_program()) == elf_identity("/proc/self/exe");
    return same;
}

namespace {

// What the launcher is given: how to start the program, then the program, by the name that
// Windows gives the path (Wine's drive Z: is the Unix root).
std::vector<std::string> launcher_words(windows_start way, const std::string& program) {
    std::vector<std::string> words{windows_launcher};
    switch (way) {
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
                                 const std::vector<std::string>& arguments, windows_start way) {
    if (way != windows_start::direct) {
        if (!windows_program || *windows_launcher == '\0') {
            throw std::logic_error("only a Windows build's program is started by the launcher");
        }
        std::vector<std::string> words(emulator.begin(), emulator.end());
        const std::vector<std::string> launcher = launcher_words(way, program);
        words.insert(words.end(), launcher.begin(), launcher.end());
        return {words.front(), words};
    }
    // The program sees the built path as its name, even when a copy of it runs; an emulator
    // takes in that place the file that it is to run, and names the program after it.
    const start_command& how = start();
    program_command command{program, {how.program}};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    if (!how.emulator.empty()) {
        command.arguments[0] = program;
        command.arguments.insert(command.arguments.begin(), how.emulator.begin(),
                                 how.emulator.end());
        command.file = how.emulator.front();
    }
    return command;
}

}  // namespace quendral::e2e
