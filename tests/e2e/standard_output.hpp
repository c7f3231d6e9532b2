#pragma once
// Where the program's standard output goes, as run_setup::output says: made before the fork,
// handed to the child as its descriptor 1, and read back after the run.

#include <optional>
#include <string>

#include "run_quendral.hpp"
#include "temporary_path.hpp"
#include "unique_fd.hpp"

namespace quendral::e2e {

class standard_output {
public:
    explicit standard_output(output_kind kind);

    [[nodiscard]] int child_fd() const;  // what becomes descriptor 1; -1: it stays closed
    [[nodiscard]] int pipe_fd() const { return pipe_.read.get(); }  // to drain; -1: none
    // After the fork, so that the pipe ends when the child does.
    void close_child_end();
    // What the program wrote into a file (output_kind::file), read back; "" for any other kind.
    [[nodiscard]] std::string file_contents() const;

private:
    pipe_ends pipe_;
    unique_fd device_;
    std::optional<temporary_path> file_;  // beside the run's directory, not in it
};

}  // namespace quendral::e2e
