#ifndef KORUVEX_SHELL_LINE_EDITOR_H
#define KORUVEX_SHELL_LINE_EDITOR_H

#include <string>

#include "shell/console.h"

// Reads lines from a terminal through GNU readline or libedit: editing,
// the history of the prompt's lines in ~/.koruvex_history, and Tab
// completion. Used by Console only when both ends are terminals.
class LineEditor {
public:
    static LineEditor& instance();
    // False when the program was built without a line editor; readLine then
    // reports the end of input at once.
    static bool available();

    // prompt is already on the screen (the editor only redraws it); only its
    // last line counts. False at the end of input (Ctrl-D on an empty line).
    bool readLine(std::string& line, const std::string& prompt, Completion completion,
                  const Console::NameSource& names);

private:
    LineEditor() = default;
    void start();
    void remember(const std::string& line);

    bool started_m = false;
    std::string historyPath_m;
    std::string lastLine_m;
};

#endif
