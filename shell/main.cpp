#include "shell/koruvex.h"
#include "shell/out_of_memory.h"

int main() {
    installOutOfMemoryHandler();
    Koruvex shell;
    return shell.start();
}
