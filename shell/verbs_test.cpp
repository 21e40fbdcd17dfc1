#include "shell/verbs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

// The session fuzzer's dictionary as libFuzzer reads it: one quoted entry
// a line, "\x0a" standing for a line end.
std::set<std::string> dictionaryEntries() {
    std::ifstream in(std::string(KORUVEX_SOURCE_DIR) + "/fuzz/dict/session_fuzz.dict");
    std::set<std::string> entries;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            entries.insert(line.substr(1, line.size() - 2));
    return entries;
}

// How the dictionary types a verb: a command with what follows it, an
// operation after its arrow.
std::string entryOf(const Action& row) {
    const std::string word = row.actionName_p;
    if (!row.isCommand()) return "->" + word + "\\x0a";
    return word + (row.command()->argument == Argument::none ? "\\x0a" : " ");
}

// The dictionary is written by hand beside the table: it must type every
// verb and no word the prompt does not know.
TEST(VerbsTest, TheSessionFuzzerDictionaryTypesEveryVerb) {
    const std::set<std::string> entries = dictionaryEntries();
    ASSERT_FALSE(entries.empty());
    std::set<std::string> verbs;
    for (const Action& row : actions) {
        verbs.insert(entryOf(row));
        EXPECT_EQ(entries.count(entryOf(row)), 1u) << "missing from the dictionary: \"" << entryOf(row) << '"';
    }
    for (const std::string& entry : entries)
        EXPECT_TRUE(entry.compare(0, 2, "->") != 0 || verbs.count(entry) == 1) << "not a verb: \"" << entry << '"';
}

}  // namespace
