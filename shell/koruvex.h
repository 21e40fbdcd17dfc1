#ifndef KORUVEX_SHELL_KORUVEX_H
#define KORUVEX_SHELL_KORUVEX_H

#include <string>

#include "base/console.h"
#include "shell/session.h"
#include "terminal/line_editor.h"

// The shell: the prompt loop over a session. Each typed line runs the
// commands or the operation of the table of verbs (verbs.h) that the
// grammar (grammar.h) finds in it.
class Koruvex : public Session {
public:
    explicit Koruvex(Console& console) : Session(console) {}

    // Prints the banner and runs the loop until exit; returns the exit status.
    int start();

    // Handles one typed line as a command or an operation.
    void handleLine(const std::string& line);

    // What Tab offers at the shell's prompts: the grammar's words and the
    // names in memory. For the terminal's line editor.
    Completer completer();
};

#endif
