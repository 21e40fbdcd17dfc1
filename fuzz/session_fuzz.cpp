// One whole koruvex session: the input is what is typed, so the command
// grammar, the dialogues, the operations and the files they write all meet
// it. The session runs in a scratch folder holding a few files to read;
// its output is formatted and dropped, and dos runs nothing.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/asan_options.h"
#include "fuzz/fuzz_console.h"
#include "fuzz/fuzz_scratch.h"
#include "shell/koruvex.h"
#include "text/characters.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Names are whole lines, and saves write the file a name names: a name that
// starts at the root or climbs out with ".." could reach files outside the
// scratch folder, so such inputs are left alone.
bool staysInside(const std::string& input) {
    if (input.find("..") != std::string::npos) return false;
    bool lineStart = true;
    for (char c : input) {
        if (c == '/' && lineStart) return false;
        if (c == '\n')
            lineStart = true;
        else if (c != '\r')
            lineStart = false;
    }
    return true;
}

// How often word occurs in text.
std::size_t count(const std::string& text, const char* word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// The measures make N matrices of p x p cells from a PDF matrix of N rows
// and p objects; a PDF row has as many objects as its line has tokens (a
// token without digits is a 0), an ANTHROPAC sorting as many as its largest
// object number (up to 4096), and a matrix no more rows than the input has
// lines (files to read are small). Inputs that could ask for more than a few thousand cells
// are left alone, to keep every input fast.
bool staysSmall(const std::string& input) {
    if (input.size() > 1024) return false;
    std::size_t lines = 1, widest = 0, runs = 0, number = 0;
    bool inDigits = false, inToken = false;
    for (char c : input) {
        const bool digit = c >= '0' && c <= '9';
        const bool token = !isWhiteSpace(c) && c != '\0';
        if (token && !inToken) ++runs;
        inToken = token;
        if (digit && !inDigits) number = 0;
        if (digit && number <= 4096) number = number * 10 + static_cast<std::size_t>(c - '0');
        if (!digit && inDigits && number <= 4096 && number > widest) widest = number;
        inDigits = digit;
        if (c == '\n') {
            ++lines;
            if (runs > widest) widest = runs;
            runs = 0;
        }
    }
    if (inDigits && number <= 4096 && number > widest) widest = number;
    if (runs > widest) widest = runs;
    widest = widest < 5 ? 5 : widest;  // the files hold up to 5 objects
    if (lines * widest * widest > 4000) return false;
    // scale and cluster fit many starts of a map to an aggregate of p
    // objects: kept to a few calls on small matrices.
    std::string lower(input);
    for (char& c : lower) c = lowerAscii(c);
    const std::size_t analyses = count(lower, "scale") + count(lower, "cluster");
    return analyses == 0 || (analyses <= 2 && widest <= 5);
}

// Saving every matrix ("saveall", or "exit" answered with anything but "n")
// writes a file for each matrix the session made, which costs more than all
// the rest: at most one line per input may ask for it. A line asks when its
// first word (letters, digits and dots after blanks) is a prefix of either
// command, in any case: "s" runs show and saveall.
bool savesAllAtMostOnce(const std::string& input) {
    std::size_t requests = 0;
    for (std::size_t at = 0; at < input.size();) {
        while (at < input.size() && input[at] != '\n' && (isWhiteSpace(input[at]) || input[at] == '\r')) ++at;
        std::string word;
        while (at < input.size() && (isalnum(static_cast<unsigned char>(input[at])) || input[at] == '.'))
            word += lowerAscii(input[at++]);
        if (!word.empty() && (std::string("saveall").compare(0, word.size(), word) == 0 ||
                              std::string("exit").compare(0, word.size(), word) == 0))
            ++requests;
        at = input.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
    }
    return requests <= 1;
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
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    if (!staysInside(input) || !staysSmall(input) || !savesAllAtMostOnce(input)) return -1;

    // The end of input saves every matrix the session made, which costs
    // more than the rest of most sessions: the session is told to exit
    // without saving instead. Saving is still reached by what an input
    // types ("save", "saveall", "exit" and "y"), and the end of input by a
    // session whose dialogue takes these lines as answers.
    std::string typed = input;
    if (!typed.empty() && typed.back() != '\n') typed += '\n';
    typed += "exit\nn\n";

    FuzzScratch::Visit inside(files_c);
    FuzzConsole io(typed);
    Koruvex shell(io.console());
    const int status = shell.start();
    // A session ends by exit: at once, after saving, or with 1 when input
    // ended and something could not be saved.
    check(shell.finished() && (status == 0 || status == 1));
    check(status == 0 || io.console().ended());
    std::vector<std::string> names;
    shell.registry().getAllNames(names);
    check(names.size() == shell.registry().getTotal());
    return 0;
}
