// One whole koruvex session: the input is standard input, so the command
// grammar, the dialogues, the operations and the files they write all meet
// it. The session runs in a scratch folder holding a few files to read;
// dos runs nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "shell/console.h"
#include "shell/koruvex.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

int noCommand(const char*) { return 0; }

// Names are whole lines, and saves write the file a name names: a name that
// starts at the root or climbs out with ".." could reach files outside the
// scratch folder, so such inputs are left alone.
bool staysInside(const std::string& input) {
    if (input.find("..") != std::string::npos) return false;
    bool lineStart = true;
    for (char c : input) {
        if (c == '/' && lineStart) return false;
        if (c == '\n') lineStart = true;
        else if (c != '\r') lineStart = false;
    }
    return true;
}

const std::vector<std::pair<std::string, std::string>> files_c = {
    {"sorts.txt", "1 1 2 3 3\n1 1 1 2 2\n"},
    {"dos.txt", "1 2 1\r\n2 1 1\r\n"},
    {"ragged.txt", "1 2 3\n1 2\n"},
    {"anth.txt", "1 4 5; 3 2; 6;\n\n3 1 2; 4 5 6\n"},
    {"sub/", ""},
    {"sub/data", "1 2\n2 1\n"},
    {"folder/", ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    FuzzScratch& scratch = FuzzScratch::instance();
    Koruvex::runCommandLine_pm = noCommand;
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    if (!staysInside(input)) return -1;

    FuzzScratch::Visit inside(files_c);
    scratch.feedStandardInput(input);
    Console::instance().restart();
    Koruvex shell;
    const int status = shell.start();
    // A session ends by exit: at once, after saving, or with 1 when input
    // ended and something could not be saved.
    check(shell.finished() && (status == 0 || status == 1));
    check(status == 0 || Console::instance().ended());
    std::vector<std::string> names;
    shell.registry().getAllNames(names);
    check(names.size() == shell.registry().getTotal());
    return 0;
}
