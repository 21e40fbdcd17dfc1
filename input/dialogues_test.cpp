#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "burton/burton_matrix_data.h"
#include "shell/koruvex.h"

namespace {

// Standard input holding text. The text must hold every line the dialogue
// reads, so that the end of input is never met (it would stay met for the
// rest of the process).
class TypedInput {
public:
    explicit TypedInput(const std::string& text) {
        char path[] = "/tmp/koruvex-typed-XXXXXX";
        int fd = mkstemp(path);
        std::FILE* file = fdopen(fd, "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        // Reopening also drops whatever an earlier input left buffered.
        EXPECT_NE(std::freopen(path, "r", stdin), nullptr);
        unlink(path);
    }
};

TEST(DialoguesTest, NoReplicationsAreAddedToABurtonSet) {
    const struct {
        void (Koruvex::*dialogue)();
        const char* setNote;
    } cases[] = {
        {&Koruvex::inputPdfCommand, "You may only add replications to a PDF matrix\n"},
        {&Koruvex::inputAnthropacCommand,
         "You may only add replications to a PDF matrix (converted from ANTHROPAC\n"},
    };
    for (const auto& c : cases) {
        Koruvex shell;
        std::string name = "data.m1";
        shell.registry().insert(name, MatrixPointer(std::make_unique<BurtonMatrixData>()));
        TypedInput typed("3\nData.M1\n1 2\n");
        testing::internal::CaptureStdout();
        (shell.*c.dialogue)();
        std::string shown = testing::internal::GetCapturedStdout();
        std::string tail = std::string("enter name> The selected matrix 'data.m1' is a set of burton matrices\n") + c.setNote;
        ASSERT_GE(shown.size(), tail.size());
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
        EXPECT_EQ(shell.registry().getTotal(), 1u);
        EXPECT_EQ(shell.registry().lookup(name)->which(), burtonMatrices_c);
    }
}

}  // namespace
