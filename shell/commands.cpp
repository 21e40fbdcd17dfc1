#include "shell/commands.h"

#include <vector>

#include "shell/grammar.h"

// The rows are in the order of the help text, which is also the order in
// which a word that is a prefix of several keywords runs them.
const std::vector<Action> actions = {
    {"help", helpCommand, Argument::none, "help          - provides this help text (but you already know that)\n"},
    {"list", listCommand, Argument::none,
     "list          - list the names of all current matrices that are in memory\n"},
    {"show", showCommand, Argument::name, "show          - display the contents of a matrix that is in memory\n"},
    {"input", inputCommand, Argument::none,
     "input         - enter a PDF or ANTHROPAC matrix from a file or manually\n"
     "                or ADD further replications/sortings to a matrix in memory\n"},
    // Not in the help text, which keeps its lines; README and the manual page tell it.
    {"open", openCommand, Argument::fileName, ""},
    {"saveall", saveallCommand, Argument::none, "saveall       - save all matrices in memory to disk\n"},
    {"dos", dosCommand, Argument::commandLine, "dos           - execute a DOS command (Eg: dos dir/w)\n"},
    {"remove", removeCommand, Argument::name, "remove        - remove a single matrix from memory\n"},
    {"exit", exitCommand, Argument::none,
     "\n"
     "exit          - entering the string 'exit' lets you exit the program\n"
     "                and gives you the option of saving all your matrices to disk\n"},
};
