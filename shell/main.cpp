#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "shell/completion.h"
#include "shell/koruvex.h"
#include "shell/out_of_memory.h"
#include "terminal/line_editor.h"
#include "text/console.h"

int main() {
    installOutOfMemoryHandler();
    // Past a file size limit a write then fails and is reported as a failed
    // save, instead of the signal ending the program with every matrix lost.
    std::signal(SIGXFSZ, SIG_IGN);
    TerminalLineSource terminal(stdin, stdout);
    Console console(terminal, stdout, [](const char* line) { return std::system(line); });
    Koruvex shell(console);
    terminal.setCompleter(shell.completer(), promptWordBreaks_c);
    return shell.start();
}
