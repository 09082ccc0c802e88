// GoogleTest's checks in a child process. A check that fails there cannot
// fail the parent's test by itself, and an exit status says only that
// something failed: the child's failures travel back to the parent and fail
// its test with the child's own messages, which name the check, what it
// expected and what it found.
#pragma once

#include <functional>

namespace skinloft::test {

// Runs checks, a body of EXPECT_ and ASSERT_ macros, in a forked child
// (RunInChild) and reports each failure the child had as a failure of the
// current test at the check's file and line; also a child that ends before
// its checks are done (a signal, an exit of its own).
void ExpectInChild(const std::function<void()>& checks);

}  // namespace skinloft::test
