#include "shell/console.h"

#include <cstdio>
#include <cstdlib>

Console& Console::instance() {
    static Console console;
    return console;
}

bool Console::readLine(std::string& line, const char* /*prompt*/) {
    std::fflush(stdout);
    line.clear();
    if (ended_m) return false;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t length = ::getline(&buffer, &capacity, stdin);
    if (length < 0) {
        std::free(buffer);
        ended_m = true;
        return false;
    }
    for (ssize_t i = 0; i < length; ++i)
        if (buffer[i] != '\r' && !(buffer[i] == '\n' && i == length - 1)) line.push_back(buffer[i]);
    std::free(buffer);
    return true;
}
