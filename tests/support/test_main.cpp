// The test programs' main: GoogleTest's own, but for a run in which every test skipped, which
// exits with 77, the status that ctest counts as a skip (SKIP_RETURN_CODE). Only a run that
// has finished sets it: a program that skipped everything and then dies, in a static
// destructor, say, or of a signal its emulator reports, ends by that signal and fails. A match
// on gtest's printed summary would have counted it skipped, whatever its status.

#include <gtest/gtest.h>

namespace {

constexpr int every_test_skipped = 77;

// A listing (--gtest_list_tests) runs no test: it skips none either.
bool skipped_every_test(const testing::UnitTest& run) {
    return run.skipped_test_count() > 0 && run.successful_test_count() == 0 &&
           run.failed_test_count() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && skipped_every_test(*testing::UnitTest::GetInstance())) {
        return every_test_skipped;
    }
    return status;
}
