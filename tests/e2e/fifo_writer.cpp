#include "fifo_writer.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <csignal>

#include "file_pieces_io.hpp"
#include "unique_fd.hpp"

namespace quendral::e2e {

void fifo_writer::feed(const std::filesystem::path& fifo, const file_pieces& content,
                       const run_setup& setup) {
    // Once the program closes its end, a write fails with EPIPE instead of raising SIGPIPE.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

    // A non-blocking open for writing succeeds only once a reader is there.
    unique_fd fd;
    while (fd.get() < 0 && !stop_) {
        fd.reset(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd.get() < 0) return;
    ::fcntl(fd.get(), F_SETFL, 0);
    write_pieces(fd.get(), content, setup.fifo_write_size, setup.fifo_pause);
    while (setup.fifo_held_open && !stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace quendral::e2e
