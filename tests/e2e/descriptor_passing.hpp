#pragma once
// A descriptor sent from one process to another over a Unix socket (SCM_RIGHTS): how the
// child hands this process the listener of its seccomp filter.

namespace quendral::e2e {

// Sends `fd` over `socket`. Async-signal-safe, for the child; false if the send failed.
[[nodiscard]] bool send_descriptor(int socket, int fd);

// Receives one descriptor over `socket`, close-on-exec; -1 if none came (the other end closed
// without sending one).
[[nodiscard]] int receive_descriptor(int socket);

}  // namespace quendral::e2e
