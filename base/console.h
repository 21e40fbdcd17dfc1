#ifndef KORUVEX_BASE_CONSOLE_H
#define KORUVEX_BASE_CONSOLE_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "base/line_reader.h"

// What Tab completes while a line is typed at a terminal.
enum class Completion {
    none,      // nothing: Tab is typed as it is (a separator in typed rows)
    commands,  // the koruvex prompt: keywords, matrix names, operation words;
               // these lines also go into the history
    names,     // a line that is the name of a matrix in memory
    files,     // a line that is the name of a file
};

// Where typed lines come from.
class LineSource {
public:
    virtual ~LineSource() = default;
    // Reads one whole line without its line end (carriage returns are
    // dropped). prompt is the text already printed on the current line, for
    // line editors that redraw it. False at the end of input.
    virtual bool readLine(std::string& line, const char* prompt, Completion completion) = 0;
};

// The lines of a text stream read as plain text. A NUL byte ends the text
// of its line, as it ends what a line editor returns: every name, row and
// command is the text before it, so a name can never stand for a file of
// another name.
class StreamLineSource : public LineSource {
public:
    explicit StreamLineSource(std::FILE* in);
    bool readLine(std::string& line, const char* prompt, Completion completion) override;

private:
    LineReader reader_m;
};

// The lines of a text held in memory, read as StreamLineSource reads a
// stream holding that text.
class StringLineSource : public LineSource {
public:
    explicit StringLineSource(std::string text) : text_m(std::move(text)) {}
    bool readLine(std::string& line, const char* prompt, Completion completion) override;

private:
    std::string text_m;
    std::size_t next_m = 0;
};

// What a session talks through: where its lines come from, where its
// messages go and what runs the command line of dos. The output is flushed
// before every read and before a command line runs, so what was printed is
// visible first.
class Console {
public:
    using CommandRunner = std::function<int(const char* line)>;

    Console(LineSource& input, std::FILE* out, CommandRunner runner)
        : input_m(input), out_m(out), runner_m(std::move(runner)) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // One line, as LineSource::readLine; once the end of input was met every
    // later read meets it too. A read that Ctrl-C interrupted is false as
    // well, with interrupted() true, and is no end of input.
    bool readLine(std::string& line, const char* prompt = "", Completion completion = Completion::none);
    // True once a read has met the end of input.
    bool ended() const { return ended_m; }
    std::FILE* out() const { return out_m; }
    // Hands line to the command runner and returns its status.
    int runCommandLine(const char* line);

private:
    LineSource& input_m;
    std::FILE* out_m;
    CommandRunner runner_m;
    bool ended_m = false;
};

#endif
