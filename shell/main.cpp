#include <unistd.h>

#include <cstdio>
#include <new>

#include "shell/koruvex.h"

namespace {

void outOfMemory() {
    std::fputs("Virtual memory exceeded in `new'\n", stderr);
    std::fflush(stdout);
    _exit(255);
}

}  // namespace

int main() {
    std::set_new_handler(outOfMemory);
    Koruvex shell;
    return shell.start();
}
