#include "shell/console.h"

#include <unistd.h>

#include <cstdio>

#include "shell/line_editor.h"
#include "text/line_reader.h"

Console& Console::instance() {
    static Console console;
    return console;
}

bool Console::hasLineEditor() { return LineEditor::available(); }

bool Console::editing() {
    // Both ends must be a terminal: with output going to a file the editor's
    // echo and redraws would land in that file.
    if (editing_m < 0)
        editing_m = LineEditor::available() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? 1 : 0;
    return editing_m == 1;
}

bool Console::readLine(std::string& line, const char* prompt, Completion completion) {
    std::fflush(stdout);
    line.clear();
    if (ended_m) return false;
    bool read = editing() ? LineEditor::instance().readLine(line, prompt, completion, nameSource_m)
                          : readPlain(line);
    if (!read) ended_m = true;
    return read;
}

bool Console::readPlain(std::string& line) {
    static LineReader standardInput(stdin);
    if (!standardInput.next(line)) return false;
    // A NUL byte ends the text of the line, as it ends what a line editor
    // returns: every name, row and command is the text before it, so a name
    // can never stand for a file of another name.
    std::size_t end = line.find('\0');
    if (end != std::string::npos) line.erase(end);
    else if (!line.empty() && line.back() == '\n') line.pop_back();
    return true;
}
