#include "input/dialogues.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/string_console.h"

namespace {

// A registry holding one Burton set, data.m1, that records insertions.
class OneSetRegistry : public InputRegistry {
public:
    bool contains(std::string& name) override { return lowered(name) == "data.m1"; }
    Matrix* findMatrix(std::string& name, bool& isSet) override {
        isSet = contains(name);
        return nullptr;
    }
    bool insert(std::string&, std::unique_ptr<Matrix>) override {
        ++insertions;
        return true;
    }
    std::string nameForUntypableFile(const std::string&) override { return std::string(); }
    void keepFile(const struct stat&) override {}
    int insertions = 0;

private:
    static std::string& lowered(std::string& name) {
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return name;
    }
};

TEST(DialoguesTest, NoReplicationsAreAddedToABurtonSet) {
    const struct {
        DialogueEnd (*dialogue)(Console& console, InputRegistry& registry);
        const char* setNote;
    } cases[] = {
        {inputPdfCommand, "You may only add replications to a PDF matrix\n"},
        {inputAnthropacCommand, "You may only add replications to a PDF matrix (converted from ANTHROPAC\n"},
    };
    for (const auto& c : cases) {
        // The name is typed as Data.M1 while the expected message has data.m1, which shows that
        // the look-up lowered the string in place.
        StringConsole io("3\nData.M1\n1 2\n");
        OneSetRegistry registry;
        EXPECT_EQ(c.dialogue(io.console(), registry), DialogueEnd::done);
        std::string shown = io.printed();
        // Comparing only the end of the output leaves the menu texts out of this test.
        std::string tail =
            std::string("enter name> The selected matrix 'data.m1' is a set of burton matrices\n") + c.setNote;
        ASSERT_GE(shown.size(), tail.size());
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
        EXPECT_EQ(registry.insertions, 0);
    }
}

}  // namespace
