#ifndef KORUVEX_SHELL_GRAMMAR_H
#define KORUVEX_SHELL_GRAMMAR_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Koruvex;
class MatrixPointer;

// The grammar of the koruvex prompt and its two tables: the commands and
// the operations after "->". Dispatch (Koruvex::handleLine) and Tab
// completion (completion.h) both read a line through parsePromptLine.

// What the rest of a command's line is, for completion.
enum class Argument { none, name, commandLine, fileName };

// One row per command: its keyword (lower case), its handler, what its
// argument is, and its lines of the help text (none for a command the help
// text does not list). Row order matters: a word runs every command it is a
// prefix of, in this order (a lone "s" runs show and then saveall), and
// help prints the rows' lines in this order. A new command is a row of
// actions (commands.cpp) and a file with its handler (commands.h); its
// keyword must not share a first letter with a keyword unless the words
// that then run both are meant to.
struct Action {
    const char* actionName_p;
    void (*action)(Koruvex& shell);
    Argument argument;
    const char* help;
};
extern const std::vector<Action> actions;

// One row per operation word after "->"; the entry is the one the name
// found, and name_p its name in lower case. The shell's own operations
// (operations.h) are rows of operations.cpp; every product (product.h)
// adds its row.
struct Operation {
    std::string word;
    std::function<void(Koruvex& shell, std::string& name_p, MatrixPointer& entry)> apply;
};
// nullptr when word (whole, in any case) is none of them.
const Operation* findOperation(std::string_view word);
// Every operation word, in table order.
std::vector<std::string> operationWords();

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
