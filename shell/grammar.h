#ifndef KORUVEX_SHELL_GRAMMAR_H
#define KORUVEX_SHELL_GRAMMAR_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Action;

// The grammar of the koruvex prompt over the table of verbs (verbs.h).
// Dispatch (Koruvex::handleLine) and Tab completion (completion.h) both
// read a line through parsePromptLine.

// The operation or product whose word is word (whole, in any case); nullptr
// when there is none.
const Action* findOperation(std::string_view word);

// True for the characters of a command word or a matrix name on the command
// line: ASCII letters, digits and ".".
bool isIdentifier(char ch);

// A prompt line as the grammar reads it, up to its first NUL byte. Offsets
// are into the line.
struct PromptLine {
    enum class Sign { none, add, divide, arrow };

    // The first word: after leading blanks, a run of identifier characters.
    std::size_t start = 0;
    std::string word;
    // Every command the word is a non-empty prefix of, in table order; none
    // when the word names a matrix.
    std::vector<const Action*> commands;
    // After the word and the blanks behind it: a command's argument, or
    // where the sign after a name is looked for.
    std::size_t rest = 0;
    // The sign after a name, and what follows it: right behind "+" and "/",
    // after the blanks behind "->".
    Sign sign = Sign::none;
    std::size_t operand = 0;
    // The operation word after "->": the blank-free run at operand.
    std::string operation;
};

PromptLine parsePromptLine(const std::string& line);

#endif
