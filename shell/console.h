#ifndef KORUVEX_SHELL_CONSOLE_H
#define KORUVEX_SHELL_CONSOLE_H

#include <functional>
#include <string>
#include <vector>

// What Tab completes while a line is typed at a terminal.
enum class Completion {
    none,      // nothing: Tab is typed as it is (a separator in typed rows)
    commands,  // the koruvex prompt: keywords, matrix names, operation words;
               // these lines also go into the history
    names,     // a line that is the name of a matrix in memory
    files,     // a line that is the name of a file
};

// Where every typed line comes from. Standard output is flushed before each
// read, so what was printed is visible before the program waits. When both
// standard input and standard output are terminals (and the program was
// built with a line editor), lines are read through the line editor, with
// history and completion; otherwise they are read as plain text.
class Console {
public:
    using NameSource = std::function<std::vector<std::string>()>;

    static Console& instance();

    // Reads one whole line without its line end (carriage returns are
    // dropped). prompt is the text already printed on the current line, for
    // line editors that redraw it. False at the end of input.
    bool readLine(std::string& line, const char* prompt = "", Completion completion = Completion::none);
    // True once a read has met the end of input.
    bool ended() const { return ended_m; }

    // Where completion finds the names of the matrices in memory; an empty
    // source offers none.
    void setNameSource(NameSource source) { nameSource_m = std::move(source); }

    // True when this build has a line editor for terminals.
    static bool hasLineEditor();

private:
    Console() = default;
    bool readPlain(std::string& line);
    bool editing();

    bool ended_m = false;
    // Decided at the first read: 0 plain, 1 through the line editor.
    int editing_m = -1;
    NameSource nameSource_m;
};

#endif
