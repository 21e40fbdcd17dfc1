#include "shell/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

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
        ended_m = true;
        return false;
    }
    line.reserve(static_cast<std::size_t>(length));
    for (ssize_t i = 0; i < length; ++i)
        if (buffer[i] != '\r' && !(buffer[i] == '\n' && i == length - 1)) line.push_back(buffer[i]);
    std::free(buffer);
    return true;
}
