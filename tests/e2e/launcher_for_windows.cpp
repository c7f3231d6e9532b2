// A Windows program that starts another as the end-to-end tests of a Windows build need, and
// ends with its exit status: in ways that a Linux harness cannot reach through Wine, which
// always hands a program the three standard handles of its Unix descriptors.
//
//   launcher_for_windows --without stdin|stdout|stderr PROGRAM
//       starts PROGRAM with that standard handle missing (NULL, as a process that was given
//       none has it) and the other two its own
//   launcher_for_windows --hold-tmpfile PROGRAM
//       holds ./tmpfile open with no sharing while PROGRAM runs, as an editor or a virus
//       scanner may, so that PROGRAM's open of it is refused
//
// PROGRAM is a Windows path. A step of its own that fails is said on standard error, with the
// status 125, which the program never exits with.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int launcher_failure = 125;

int fail(const char* step) {
    std::fprintf(stderr, "launcher_for_windows: %s failed (error %lu)\n", step, ::GetLastError());
    return launcher_failure;
}

// The launcher's own standard handle `which`, as one that a child inherits, or NULL.
HANDLE inheritable(DWORD which) {
    const HANDLE own = ::GetStdHandle(which);
    if (own == nullptr || own == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

int run(const char* program, const char* missing) {
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inheritable(STD_INPUT_HANDLE);
    start.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    start.hStdError = inheritable(STD_ERROR_HANDLE);
    if (missing != nullptr) {
        if (std::strcmp(missing, "stdin") == 0) start.hStdInput = nullptr;
        if (std::strcmp(missing, "stdout") == 0) start.hStdOutput = nullptr;
        if (std::strcmp(missing, "stderr") == 0) start.hStdError = nullptr;
    }
    std::string command_line(1, '"');
    command_line.append(program).push_back('"');
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(program, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &start, &process)) {
        return fail("CreateProcess");
    }
    ::CloseHandle(process.hThread);
    DWORD status = 0;
    if (::WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process.hProcess, &status)) {
        return fail("waiting for the program");
    }
    return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--without") == 0) return run(argv[3], argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--hold-tmpfile") == 0) {
        const HANDLE held = ::CreateFileA("tmpfile", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) return fail("opening tmpfile without sharing");
        const int status = run(argv[2], nullptr);
        ::CloseHandle(held);
        return status;
    }
    std::fputs(
        "usage: launcher_for_windows --without stdin|stdout|stderr PROGRAM\n"
        "       launcher_for_windows --hold-tmpfile PROGRAM\n",
        stderr);
    return launcher_failure;
}
