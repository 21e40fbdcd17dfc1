#ifndef KORUVEX_TERMINAL_LINE_EDITOR_H
#define KORUVEX_TERMINAL_LINE_EDITOR_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/console.h"

// What Tab offers for the word being typed.
struct Candidates {
    // Replacements for the word, ascending and without repeats.
    std::vector<std::string> words;
    // The only candidate is a whole word, so a blank may follow it.
    bool closesWord = false;
    // The word is a file name: complete it from the file system instead.
    bool fileNames = false;
};

// The candidates for a line of the given kind (commands or names): before
// is everything in front of the word being completed, word the part of it
// typed so far. Given by the caller, who knows the grammar and the names.
using Completer = std::function<Candidates(Completion completion, const std::string& before, const std::string& word)>;

// Reads lines from a terminal through GNU readline or libedit: editing,
// the history of the prompt's lines in ~/.koruvex_history, and Tab
// completion.
class LineEditor {
public:
    // False when the program was built without a line editor; readLine then
    // reports the end of input at once.
    static bool available();

    // Reads the terminal in and echoes to the terminal out.
    LineEditor(std::FILE* in, std::FILE* out) : in_m(in), out_m(out) {}
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // promptBreaks are the characters that end a word at the prompt (lines
    // of Completion::commands); other lines are one word as a whole.
    void setCompleter(Completer completer, const std::string& promptBreaks) {
        completer_m = std::move(completer);
        promptBreaks_m = promptBreaks;
    }

    // prompt is already on the screen (the editor only redraws it); only its
    // last line counts. False at the end of input (Ctrl-D on an empty line).
    bool readLine(std::string& line, const std::string& prompt, Completion completion);

private:
    void start();
    void remember(const std::string& line);

    [[maybe_unused]] std::FILE* in_m;  // unread in a build without a line editor
    [[maybe_unused]] std::FILE* out_m;
    Completer completer_m;
    std::string promptBreaks_m = " \t\n";
    [[maybe_unused]] bool started_m = false;  // unread in a build without a line editor
    std::string historyPath_m;
    std::string lastLine_m;
};

// Typed lines from in: through the line editor when in and out are both
// terminals (with output going to a file the editor's echo and redraws
// would land in that file) and the program was built with one; otherwise
// as plain text.
class TerminalLineSource : public LineSource {
public:
    TerminalLineSource(std::FILE* in, std::FILE* out) : in_m(in), out_m(out), editor_m(in, out), plain_m(in) {}

    void setCompleter(Completer completer, const std::string& promptBreaks) {
        editor_m.setCompleter(std::move(completer), promptBreaks);
    }
    bool readLine(std::string& line, const char* prompt, Completion completion) override;

private:
    std::FILE* in_m;
    std::FILE* out_m;
    // Decided at the first read: 0 plain, 1 through the line editor.
    int editing_m = -1;
    LineEditor editor_m;
    StreamLineSource plain_m;
};

#endif
