#include "shell/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "tests/address_sanitizer.h"

namespace {

#ifndef KORUVEX_ASAN
// More than any address space: the allocation fails at once.
volatile std::size_t hugeSize_c = static_cast<std::size_t>(1) << 62;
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
#endif

}  // namespace
