#ifndef KORUVEX_SHELL_VERBS_H
#define KORUVEX_SHELL_VERBS_H

#include <string>
#include <variant>
#include <vector>

#include "shell/product.h"
#include "shell/session.h"
#include "shell/symbol_table.h"

// The table of verbs: every word the prompt knows, each stated in one row.
// A command is the first word of a line; an operation, and a product (an
// operation that makes files, product.h), follow "name->". The help text,
// the grammar, Tab completion and the session fuzzer all read this table.

// What the rest of a command's line is, for completion.
enum class Argument { none, name, commandLine, fileName };

// What a verb costs, for the session fuzzer, which keeps every input
// quick: little, much as the objects grow (an analysis fitted from many
// starts, a picture of every cell), or a save of every matrix in memory.
enum class Cost { light, heavy, savesAll };

// A command's handler, what its argument is, and its lines of the help
// text ("" for a command the help text does not list). A handler finds the
// rest of its line in shell.argument().
struct Command {
    void (*run)(Session& shell);
    Argument argument;
    const char* help;
};

// One of the shell's own operations on the entry called name_p (in lower
// case), which the prompt line looked up.
using Operation = void (*)(Session& shell, std::string& name_p, MatrixPointer& entry);

// One row per verb. Row order matters for commands: a word runs every
// command it is a prefix of, in this order (a lone "s" runs show and then
// saveall), and help prints the commands' lines in this order. A new
// keyword must not share its first letters with another unless the words
// that then run both are meant to.
struct Action {
    const char* actionName_p;  // the word, lower case
    std::variant<Command, Operation, Product> action;
    Cost cost;

    // Null for an operation or a product.
    const Command* command() const { return std::get_if<Command>(&action); }
    // Null for a command or an operation of the shell's own.
    const Product* product() const { return std::get_if<Product>(&action); }
    bool isCommand() const { return command() != nullptr; }
    // For an operation or a product: works on the entry called name_p.
    void apply(Session& shell, std::string& name_p, MatrixPointer& entry) const;
};

extern const std::vector<Action> actions;

// The version the welcome line and the study report name.
const char koruvexVersion_c[] = "3.0";

#endif
