#include "base/name_or_number.h"

#include <gtest/gtest.h>

namespace {

TEST(NameOrNumber, AnEmptyOrMissingNameGoesByItsNumber) {
    const std::vector<std::string> names = {"Apple", "", "Pear"};
    const struct {
        int k;
        const char* expected;
    } cases[] = {{1, "Apple"}, {2, "2"}, {3, "Pear"}, {4, "4"}, {0, "0"}};
    for (const auto& c : cases) EXPECT_EQ(nameOrNumber(names, c.k), c.expected) << c.k;
    EXPECT_EQ(nameOrNumber(std::vector<std::string>(), 7), "7");
    EXPECT_EQ(nameOrNumber("", 12), "12");
    EXPECT_EQ(nameOrNumber(" ", 12), " ");
}

}  // namespace
