#ifndef KORUVEX_SHELL_CONSOLE_H
#define KORUVEX_SHELL_CONSOLE_H

#include <string>

// Where every typed line comes from. Standard output is flushed before each
// read, so what was printed is visible before the program waits.
class Console {
public:
    static Console& instance();

    // Reads one whole line without its line end (carriage returns are
    // dropped). prompt is the text already printed on the current line, for
    // line editors that redraw it. False at the end of input.
    bool readLine(std::string& line, const char* prompt = "");
    // True once a read has met the end of input.
    bool ended() const { return ended_m; }

private:
    Console() = default;
    bool ended_m = false;
};

#endif
