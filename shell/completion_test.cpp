/*
 * Checks completion against a fixed set of names, mostly through one table whose rows give the
 * text before the cursor, the word typed so far, and the exact words and flags expected. The
 * keywords and operation words come from the program's own tables, so a new command or operation
 * can change the expected lists, above all in the rows with an empty word.
 */
#include "shell/completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// "s" is also a prefix of show and saveall, while "my data" and "d:/piles.txt" hold characters
// outside isIdentifier. These three can be reached as an argument but never as a first word.
const Words names_c = {"sorts.txt", "sorts.txt.m1", "sorts.txt.m1.agg", "data", "s", "my data", "d:/piles.txt"};

// words must be listed in sorted order without duplicates, because the vectors are compared
// element by element. ":" sorts before "a", which puts d:/piles.txt ahead of data.
struct PromptCase {
    const char* before;
    const char* word;
    Words words;
    bool closesWord;
    bool fileNames;
};

// Rows with a one-letter or shortened command, such as "s " or "o My ", check that completion
// follows the prefix rule of the parser and does not wait for the full keyword.
TEST(PromptCompletion, OffersWhatTheGrammarAcceptsAtThatPlace) {
    const PromptCase cases[] = {
        // The first word: keywords, and names that are one word and no keyword prefix.
        {"", "he", {"help"}, true, false},
        {"  ", "HE", {"help"}, true, false},
        {"", "s", {"saveall", "show", "sorts.txt", "sorts.txt.m1", "sorts.txt.m1.agg"}, false, false},
        {"", "sor", {"sorts.txt", "sorts.txt.m1", "sorts.txt.m1.agg"}, false, false},
        {"", "SORTS.TXT.M1.", {"sorts.txt.m1.agg"}, false, false},
        {"", "da", {"data"}, false, false},
        {"", "d", {"data", "dos"}, false, false},
        {"",
         "",
         {"data", "dos", "exit", "help", "input", "list", "open", "remove", "saveall", "show", "sorts.txt",
          "sorts.txt.m1", "sorts.txt.m1.agg"},
         false,
         false},
        {"", "x", {}, false, false},
        // Operation words after "name->", with or without blanks.
        {"sorts.txt.m1->",
         "",
         {"cluster", "consensus", "dissim", "hcs", "heatmap", "m1", "m2", "m3", "m4", "mini", "save", "scale", "spss",
          "sum"},
         false,
         false},
        {"data->", "S", {"save", "scale", "spss", "sum"}, false, false},
        {"data->", "sc", {"scale"}, true, false},
        {"data->", "CL", {"cluster"}, true, false},
        {"data->", "co", {"consensus"}, true, false},
        {"sorts.txt.m1->", "m", {"m1", "m2", "m3", "m4", "mini"}, false, false},
        {"Data -> ", "DI", {"dissim"}, true, false},
        {"data->", "su", {"sum"}, true, false},
        // Not after an unknown name, a keyword, a finished operation or a sign.
        {"xyz->", "m", {}, false, false},
        {"e->", "m", {}, false, false},
        {"data->sum ", "", {}, false, false},
        {"data + ", "", {}, false, false},
        // show and remove take any name as the rest of the line, blanks included.
        {"show ", "sor", {"sorts.txt", "sorts.txt.m1", "sorts.txt.m1.agg"}, false, false},
        {"s ", "DA", {"data"}, false, false},
        {"remove ", "d", {"d:/piles.txt", "data"}, false, false},
        {"sh my ", "d", {"data"}, false, false},
        {"help ", "d", {}, false, false},
        // dos and open complete file names.
        {"dos ", "so", {}, false, true},
        {"", "o", {"open"}, true, false},
        {"open ", "da", {}, false, true},
        {"o My ", "Ca", {}, false, true},
        {"do ls ", "", {}, false, true},
    };
    for (const PromptCase& c : cases) {
        // Names the failing row in the output. The checks below do not stop the loop, so one run
        // reports every row that fails.
        SCOPED_TRACE(std::string("before '") + c.before + "' word '" + c.word + "'");
        PromptCandidates found = promptCandidates(c.before, c.word, names_c);
        EXPECT_EQ(found.words, c.words);
        EXPECT_EQ(found.closesWord, c.closesWord);
        EXPECT_EQ(found.fileNames, c.fileNames);
    }
}

TEST(PromptCompletion, NoNamesInMemoryLeavesTheKeywords) {
    // Both keywords match "s" without any name in memory.
    EXPECT_EQ(promptCandidates("", "s", {}).words, (Words{"saveall", "show"}));
    // An arrow after a name that is not in memory offers no operations, although the line parses
    // well.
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
