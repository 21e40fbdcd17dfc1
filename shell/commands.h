#ifndef KORUVEX_SHELL_COMMANDS_H
#define KORUVEX_SHELL_COMMANDS_H

#include <string>

class Koruvex;

// The handlers of the prompt's commands, one row each of actions
// (grammar.h). A handler finds the rest of its line in shell.argument().

// input (input_command.cpp): the input dialogues.
void inputCommand(Koruvex& shell);
// open (open_command.cpp): a card-sort table from the file the rest of the
// line names, registered under matrixNameForFile of it.
void openCommand(Koruvex& shell);
// The file's name without its folder and last extension, in lower case,
// each run of characters the prompt cannot name turned into one ".".
std::string matrixNameForFile(const std::string& file);
// The housekeeping commands (housekeeping.cpp).
void exitCommand(Koruvex& shell);
void helpCommand(Koruvex& shell);
void listCommand(Koruvex& shell);
void showCommand(Koruvex& shell);
void removeCommand(Koruvex& shell);
void saveallCommand(Koruvex& shell);
void dosCommand(Koruvex& shell);

// Saves every entry under its own name; false when any save failed. For
// saveall and exit.
bool saveAll(Koruvex& shell);

#endif
