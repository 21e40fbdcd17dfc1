#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/console.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "shell/completion.h"
#include "shell/koruvex.h"
#include "shell/out_of_memory.h"
#include "terminal/line_editor.h"

int main() {
    installOutOfMemoryHandler();
    // Past a file size limit a write then fails and is reported as a failed
    // save, instead of the signal ending the program with every matrix lost.
    std::signal(SIGXFSZ, SIG_IGN);
    // On a terminal Ctrl-C stops the command at work, not the session, and
    // long work shows how far it is; otherwise SIGINT ends koruvex.
    if (isatty(STDIN_FILENO)) {
        catchInterruptions();
        if (isatty(STDERR_FILENO)) showProgressOn(stderr);
    }
    TerminalLineSource terminal(stdin, stdout);
    Console console(terminal, stdout, [](const char* line) { return std::system(line); });
    Koruvex shell(console);
    terminal.setCompleter(shell.completer(), promptWordBreaks_c);
    return shell.start();
}
