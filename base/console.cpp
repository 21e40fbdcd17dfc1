#include "base/console.h"

#include <unistd.h>

#include <algorithm>

#include "base/interruption.h"

namespace {

// Cuts line at its first NUL byte, else drops its line feed.
void endTextOfLine(std::string& line) {
    std::size_t end = line.find('\0');
    if (end != std::string::npos)
        line.erase(end);
    else if (!line.empty() && line.back() == '\n')
        line.pop_back();
}

}  // namespace

StreamLineSource::StreamLineSource(std::FILE* in) : reader_m(in, LineReader::AtNul::endLine) {
    // A terminal sends a line at a time anyway; unbuffered, nothing typed
    // ahead sits unseen in the stream while a wait for the next line waits.
    if (isatty(fileno(in)) && setvbuf(in, nullptr, _IONBF, 0) == 0) reader_m.waitForEachLine();
}

bool StreamLineSource::readLine(std::string& line, const char*, Completion) {
    if (!reader_m.next(line)) return false;
    endTextOfLine(line);
    return true;
}

bool StringLineSource::readLine(std::string& line, const char*, Completion) {
    line.clear();
    if (next_m >= text_m.size()) return false;
    std::size_t end = text_m.find('\n', next_m);
    end = end == std::string::npos ? text_m.size() : end + 1;
    line.assign(text_m, next_m, end - next_m);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    next_m = end;
    endTextOfLine(line);
    return true;
}

bool Console::readLine(std::string& line, const char* prompt, Completion completion) {
    std::fflush(out_m);
    line.clear();
    if (ended_m) return false;
    bool read = input_m.readLine(line, prompt, completion);
    if (!read && !interrupted()) ended_m = true;
    return read;
}

int Console::runCommandLine(const char* line) {
    std::fflush(out_m);
    return runner_m(line);
}
