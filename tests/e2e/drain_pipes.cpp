/*
 * Polls both pipes under one deadline, appending what arrives to each one's string. A finished
 * pipe's descriptor becomes -1, which poll skips, and the loop ends once both are -1.
 */
#include "drain_pipes.hpp"

#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "unique_fd.hpp"

namespace quendral::e2e {

bool drain_pipes(int out_fd, std::string& out, int err_fd, std::string& err,
                 std::chrono::milliseconds time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    pollfd pipes[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    char buffer[65536];
    while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A poll that times out comes back here to return false; a negative timeout would make
        // poll wait without end.
        if (left.count() <= 0) return false;
        const int ready = ::poll(pipes, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        check(ready >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read: a hang-up can come as POLLHUP without POLLIN, and read
            // then returns 0.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            const ssize_t got = ::read(pipes[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                pipes[i].fd = -1;
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    return true;
}

}  // namespace quendral::e2e
