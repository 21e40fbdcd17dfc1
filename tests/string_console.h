#ifndef KORUVEX_TESTS_STRING_CONSOLE_H
#define KORUVEX_TESTS_STRING_CONSOLE_H

// A console for tests and fuzz targets: the typed lines come from a string
// and what is printed goes into memory. dos runs nothing unless a runner is
// given.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/console.h"

class StringConsole {
public:
    explicit StringConsole(
        std::string typed = "", Console::CommandRunner runner = [](const char*) { return 0; })
        : input_m(std::move(typed)),
          out_m(open_memstream(&buffer_m, &size_m)),
          console_m(input_m, out_m, std::move(runner)) {
        if (out_m == nullptr) std::abort();
    }
    StringConsole(const StringConsole&) = delete;
    StringConsole& operator=(const StringConsole&) = delete;
    ~StringConsole() {
        std::fclose(out_m);
        std::free(buffer_m);
    }

    Console& console() { return console_m; }
    std::FILE* out() { return out_m; }

    // What was printed since the last call.
    std::string printed() {
        std::fflush(out_m);
        std::string text(buffer_m + taken_m, size_m - taken_m);
        taken_m = size_m;
        return text;
    }

private:
    StringLineSource input_m;
    char* buffer_m = nullptr;
    std::size_t size_m = 0;
    std::size_t taken_m = 0;
    std::FILE* out_m;
    Console console_m;
};

#endif
