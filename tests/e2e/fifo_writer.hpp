#pragma once
// A tmpfile that is a FIFO gets its bytes from a thread of this process, fed as run_setup's
// fifo_ options say.

#include <atomic>
#include <filesystem>
#include <thread>

#include "run_quendral.hpp"

namespace quendral::e2e {

// Feeds the pair file into the FIFO once the program has opened it for reading, and gives up
// when it goes: a program that never opens the FIFO must not leave the writer blocked.
class fifo_writer {
public:
    fifo_writer(const std::filesystem::path& fifo, const file_pieces& content,
                const run_setup& setup)
        : thread_([this, fifo, &content, &setup] { feed(fifo, content, setup); }) {}
    fifo_writer(const fifo_writer&) = delete;
    fifo_writer& operator=(const fifo_writer&) = delete;
    ~fifo_writer() {
        stop_ = true;
        thread_.join();
    }

private:
    void feed(const std::filesystem::path& fifo, const file_pieces& content,
              const run_setup& setup);

    std::atomic<bool> stop_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace quendral::e2e
