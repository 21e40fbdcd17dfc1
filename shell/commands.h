#ifndef KORUVEX_SHELL_COMMANDS_H
#define KORUVEX_SHELL_COMMANDS_H

#include <string>

class Session;

// The handlers of the prompt's commands, each a row of the table of verbs
// (verbs.cpp). A handler finds the rest of its line in shell.argument().

// input (input_command.cpp): the input dialogues.
void inputCommand(Session& shell);
// open (open_command.cpp): a card-sort table from the file the rest of the
// line names, registered under matrixNameForFile of it.
void openCommand(Session& shell);
// The file's name without its folder and last extension, in lower case,
// each run of characters the prompt cannot name turned into one ".".
std::string matrixNameForFile(const std::string& file);
// base if no entry has it and it is no prefix of a command word (the
// prompt would run the command), else base with 1, 2, ... appended.
std::string freeMatrixName(Session& shell, const std::string& base);
// The housekeeping commands (housekeeping.cpp).
void exitCommand(Session& shell);
void helpCommand(Session& shell);
void listCommand(Session& shell);
void showCommand(Session& shell);
void removeCommand(Session& shell);
void saveallCommand(Session& shell);
void dosCommand(Session& shell);

// Saves every entry under its own name; false when any save failed. For
// saveall and exit.
bool saveAll(Session& shell);

#endif
