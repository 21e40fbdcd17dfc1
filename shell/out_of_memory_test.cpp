#include "shell/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "tests/address_sanitizer.h"

namespace {

#ifndef KORUVEX_ASAN
// More than any address space: the allocation fails at once.
volatile std::size_t hugeSize_c = static_cast<std::size_t>(1) << 62;
// Volatile, so that the compiler cannot drop the allocation as unused.
char* volatile kept = nullptr;

TEST(OutOfMemoryDeathTest, NewThatFailsEndsWithStatus255AndAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installOutOfMemoryHandler();
            kept = new char[hugeSize_c];
        },
        ::testing::ExitedWithCode(255), "^Virtual memory exceeded in `new'\n$");
}

// Inside runWithinMemory() the same failure is the work's alone: it is
// refused and the program goes on.
TEST(OutOfMemoryDeathTest, NewThatFailsInsideRefusableWorkGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installOutOfMemoryHandler();
            const bool made = runWithinMemory([] { kept = new char[hugeSize_c]; });
            std::fputs(made ? "made\n" : "refused\n", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^refused\n$");
}
#endif

}  // namespace
