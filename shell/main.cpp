#include <csignal>

#include "shell/koruvex.h"
#include "shell/out_of_memory.h"

int main() {
    installOutOfMemoryHandler();
    // Past a file size limit a write then fails and is reported as a failed
    // save, instead of the signal ending the program with every matrix lost.
    std::signal(SIGXFSZ, SIG_IGN);
    Koruvex shell;
    return shell.start();
}
