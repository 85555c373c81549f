#pragma once

// Property checks shared by the libFuzzer targets and the replay runner that the ordinary test
// build runs over their corpora: a failed check names itself and aborts, which libFuzzer
// records as a crash and CTest as a failed test.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// What the target is doing with the current input, shown with a failed check.
inline std::string context;

[[noreturn]] inline void checkFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    if (!context.empty())
        std::fprintf(stderr, "while: %s\n", context.c_str());
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : fuzz::checkFailed(#condition, __FILE__, __LINE__))
