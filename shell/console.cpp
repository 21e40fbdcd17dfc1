#include "shell/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "shell/line_editor.h"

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
    char* buffer = nullptr;
    std::size_t capacity = 0;
    errno = 0;
    ssize_t length = ::getline(&buffer, &capacity, stdin);
    if (length < 0) {
        const bool outOfMemory = errno == ENOMEM && !std::feof(stdin);
        std::free(buffer);
        // A line too long for memory is no end of input: it is the out of
        // memory case of new.
        if (outOfMemory) {
            std::new_handler handler = std::get_new_handler();
            if (handler) handler();
        }
        return false;
    }
    line.reserve(static_cast<std::size_t>(length));
    for (ssize_t i = 0; i < length; ++i)
        if (buffer[i] != '\r' && !(buffer[i] == '\n' && i == length - 1)) line.push_back(buffer[i]);
    std::free(buffer);
    return true;
}
