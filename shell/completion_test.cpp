#include "shell/completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/characters.h"
#include "shell/verbs.h"

namespace {

using Words = std::vector<std::string>;

// "s" is also a prefix of show and saveall, while "my data" and "d:/piles.txt" hold characters
// outside isIdentifier. These three can be reached as an argument but never as a first word.
const Words names_c = {"sorts.txt", "sorts.txt.m1", "sorts.txt.m1.agg", "data", "s", "my data", "d:/piles.txt"};

// Which words of the table of verbs a place offers.
enum class Verbs { none, commands, operations };

struct PromptCase {
    const char* before;
    const char* word;
    Verbs verbs;  // those that start with word, ignoring case
    Words names;  // the names offered besides
    bool fileNames;
};

// What the table offers at a place: the verbs of that kind that start
// with word; a lone verb closes the word.
Candidates fromTable(const PromptCase& c) {
    Candidates expected;
    for (const Action& row : actions) {
        const bool wanted = c.verbs == (row.isCommand() ? Verbs::commands : Verbs::operations);
        if (wanted && startsWithIgnoringCase(row.actionName_p, c.word)) expected.words.push_back(row.actionName_p);
    }
    expected.closesWord = expected.words.size() == 1 && c.names.empty();
    expected.words.insert(expected.words.end(), c.names.begin(), c.names.end());
    std::sort(expected.words.begin(), expected.words.end());
    expected.fileNames = c.fileNames;
    return expected;
}

TEST(PromptCompletion, OffersWhatTheGrammarAcceptsAtThatPlace) {
    const Words sorts = {"sorts.txt", "sorts.txt.m1", "sorts.txt.m1.agg"};
    const PromptCase cases[] = {
        // The first word: keywords, and names that are one word and no keyword prefix.
        {"", "he", Verbs::commands, {}, false},
        {"  ", "HE", Verbs::commands, {}, false},
        {"", "s", Verbs::commands, sorts, false},
        {"", "sor", Verbs::commands, sorts, false},
        {"", "SORTS.TXT.M1.", Verbs::commands, {"sorts.txt.m1.agg"}, false},
        {"", "da", Verbs::commands, {"data"}, false},
        {"", "d", Verbs::commands, {"data"}, false},
        {"", "", Verbs::commands, {"data", "sorts.txt", "sorts.txt.m1", "sorts.txt.m1.agg"}, false},
        {"", "x", Verbs::commands, {}, false},
        {"", "o", Verbs::commands, {}, false},
        // Operation words after "name->", with or without blanks.
        {"sorts.txt.m1->", "", Verbs::operations, {}, false},
        {"data->", "S", Verbs::operations, {}, false},
        {"data->", "sc", Verbs::operations, {}, false},
        {"data->", "CL", Verbs::operations, {}, false},
        {"data->", "co", Verbs::operations, {}, false},
        {"sorts.txt.m1->", "m", Verbs::operations, {}, false},
        {"Data -> ", "DI", Verbs::operations, {}, false},
        {"data->", "su", Verbs::operations, {}, false},
        // Not after an unknown name, a keyword, a finished operation or a sign.
        {"xyz->", "m", Verbs::none, {}, false},
        {"e->", "m", Verbs::none, {}, false},
        {"data->sum ", "", Verbs::none, {}, false},
        {"data + ", "", Verbs::none, {}, false},
        // show and remove take any name as the rest of the line, blanks included.
        {"show ", "sor", Verbs::none, sorts, false},
        {"s ", "DA", Verbs::none, {"data"}, false},
        {"remove ", "d", Verbs::none, {"d:/piles.txt", "data"}, false},
        {"sh my ", "d", Verbs::none, {"data"}, false},
        {"help ", "d", Verbs::none, {}, false},
        // dos and open complete file names.
        {"dos ", "so", Verbs::none, {}, true},
        {"open ", "da", Verbs::none, {}, true},
        {"o My ", "Ca", Verbs::none, {}, true},
        {"do ls ", "", Verbs::none, {}, true},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(std::string("before '") + c.before + "' word '" + c.word + "'");
        const Candidates expected = fromTable(c);
        Candidates found = promptCandidates(c.before, c.word, names_c);
        EXPECT_EQ(found.words, expected.words);
        EXPECT_EQ(found.closesWord, expected.closesWord);
        EXPECT_EQ(found.fileNames, expected.fileNames);
    }
}

TEST(PromptCompletion, NoNamesInMemoryLeavesTheKeywords) {
    EXPECT_EQ(promptCandidates("", "s", {}).words, fromTable({"", "s", Verbs::commands, {}, false}).words);
    EXPECT_TRUE(promptCandidates("data->", "", {}).words.empty());
}

TEST(NameCompletion, MatchesTheWholeLineIgnoringCase) {
    EXPECT_EQ(nameCandidates("", "SORTS.TXT.", names_c), (Words{"sorts.txt.m1", "sorts.txt.m1.agg"}));
    EXPECT_EQ(nameCandidates("", "my", names_c), (Words{"my data"}));
    // The text before the cursor takes part in the match but is cut from the result: "my " removes
    // 3 characters from "my data".
    EXPECT_EQ(nameCandidates("my ", "d", names_c), (Words{"data"}));
    // The dialogue takes leading blanks as part of the name.
    EXPECT_TRUE(nameCandidates("", " data", names_c).empty());
}

}  // namespace
