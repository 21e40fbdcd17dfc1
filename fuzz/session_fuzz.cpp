// One whole koruvex session: the input is what is typed, so the command
// grammar, the dialogues, the operations and the files they write all meet
// it. The words of the prompt join the dictionary from the table of verbs
// (see LLVMFuzzerInitialize). The session runs in a scratch folder holding a few files to read; an
// input with a NUL byte types what comes before its last one, and what
// comes after is the file t.csv, for open. The output is formatted and
// dropped, and dos runs nothing.

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/characters.h"
#include "fuzz/asan_options.h"
#include "fuzz/fuzz_console.h"
#include "fuzz/fuzz_scratch.h"
#include "shell/koruvex.h"
#include "shell/verbs.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// True when word (lower case) runs a command of the given cost or argument,
// as the prompt reads it: a non-empty prefix of its keyword.
template <typename Wanted>
bool runsCommand(const std::string& word, Wanted wanted) {
    if (word.empty()) return false;
    for (const Action& row : actions)
        if (row.isCommand() && wanted(row) && std::string(row.actionName_p).compare(0, word.size(), word) == 0)
            return true;
    return false;
}

// Names are whole lines, and saves write the file a name names: a name that
// starts at the root or climbs out with ".." could reach files outside the
// scratch folder, so such inputs are left alone.
// A command that reads a file (open) takes the rest of its line as the
// name, so a line whose first word runs one is left alone when that rest
// starts with "/" (reading a device could also wait forever).
bool staysInside(const std::string& input) {
    if (input.find("..") != std::string::npos) return false;
    for (std::size_t at = 0; at <= input.size();) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        std::size_t i = at;
        while (i < end && input[i] == '\r') ++i;
        if (i < end && input[i] == '/') return false;
        while (i < end && isWhiteSpace(input[i])) ++i;
        std::string word;
        while (i < end && (isalnum(static_cast<unsigned char>(input[i])) || input[i] == '.'))
            word += lowerAscii(input[i++]);
        while (i < end && isWhiteSpace(input[i])) ++i;
        const auto readsFile = [](const Action& row) { return row.command()->argument == Argument::fileName; };
        if (i < end && input[i] == '/' && runsCommand(word, readsFile)) return false;
        at = end + 1;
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
// lines (files to read are small). A table that open reads has no more
// people or objects than it has lines or fields on a line. Inputs that
// could ask for more than a few thousand cells are left alone, to keep
// every input fast.
bool staysSmall(const std::string& input, const std::string& table) {
    if (input.size() + table.size() > 1024) return false;
    std::size_t lines = 0, widest = 0;
    // Lines, tokens on a line and numbers, of what is typed and of the
    // table, which the dialogue can read as PDF rows or sortings as well.
    auto scan = [&](const std::string& text) {
        std::size_t runs = 0, number = 0;
        bool inDigits = false, inToken = false;
        ++lines;
        for (char c : text) {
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
    };
    scan(input);
    if (!table.empty()) {
        const std::size_t before = lines;
        scan(table);
        std::size_t fields = 1;
        for (char c : table) {
            if (c == ',' || c == ';' || c == '\t') ++fields;
            if (c == '\n') {
                if (fields > widest) widest = fields;
                fields = 1;
            }
        }
        if (fields > widest) widest = fields;
        if (lines - before > widest) widest = lines - before;
    }
    widest = widest < 5 ? 5 : widest;  // the files hold up to 5 objects
    if (lines * widest * widest > 4000) return false;
    // The heavy verbs (an analysis fitted from many starts, a picture of
    // p x p cells) are kept to a few calls on small matrices.
    std::string lower(input);
    for (char& c : lower) c = lowerAscii(c);
    std::size_t heavy = 0;
    for (const Action& row : actions)
        if (row.cost == Cost::heavy) heavy += count(lower, row.actionName_p);
    return heavy == 0 || (heavy <= 2 && widest <= 5);
}

// Saving every matrix ("saveall", or "exit" answered with anything but "n")
// writes a file for each matrix the session made, which costs more than all
// the rest: at most one line per input may ask for it. A line asks when its
// first word (letters, digits and dots after blanks) runs such a command,
// in any case: "s" runs show and saveall.
bool savesAllAtMostOnce(const std::string& input) {
    std::size_t requests = 0;
    for (std::size_t at = 0; at < input.size();) {
        while (at < input.size() && input[at] != '\n' && (isWhiteSpace(input[at]) || input[at] == '\r')) ++at;
        std::string word;
        while (at < input.size() && (isalnum(static_cast<unsigned char>(input[at])) || input[at] == '.'))
            word += lowerAscii(input[at++]);
        if (runsCommand(word, [](const Action& row) { return row.cost == Cost::savesAll; })) ++requests;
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
    {"long.csv",
     "Participant,Card,Pile\nann,\"Fish, fried\",a\nann,Tea,b\nbob,Tea,x\nann,Salt,a\nbob,\"Fish, fried\",x\n"
     "cy,Tea,1\nbob,Salt,y\n"},
    {"wide.csv", "\xEF\xBB\xBFitem;ann;bob\r\nCr\xC3\xA8me;1;a\r\nTea;2;a\r\nSalt;1;b\r\n"},
    {"people.tsv", "judge\ta\tb\tc\td\nann\t1\t1\t2\t3\nbob\tx\ty\tx\ty\n"},
    {"square.csv", ",a,b,c,d\na,2\nb,1,2\nc,0,1,2\nd,0,0,1,2\n"},
    {"dissim.csv", "x,a,b,c\na,0,1,2\nb,1,0,1.5\nc,2,1.5,0\n"},
    {"sub/", ""},
    {"sub/data", "1 2\n2 1\n"},
    {"folder/", ""},
};

// How a verb is typed: a command with what follows it, an operation after
// its arrow.
std::string dictionaryEntry(const Action& row) {
    const std::string word = row.actionName_p;
    if (!row.isCommand()) return "\"->" + word + "\\x0a\"";
    return "\"" + word + (row.command()->argument == Argument::none ? "\\x0a\"" : " \"");
}

std::string dictionaryPath;

void removeDictionary() { std::remove(dictionaryPath.c_str()); }

}  // namespace

// libFuzzer reads its flags after this: the dictionary it is given (or
// none) is handed on as a temporary copy with every verb of the table
// added, so that a new verb never waits for a line in fuzz/dict/.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> args((*argv), (*argv) + *argc);
    std::string given;
    for (auto it = args.begin(); it != args.end();) {
        if (it->compare(0, 6, "-dict=") == 0) {
            given = it->substr(6);
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    char pattern[] = "/tmp/session_fuzz_dict_XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return 0;
    close(fd);
    dictionaryPath = pattern;
    std::atexit(removeDictionary);
    std::ofstream dictionary(dictionaryPath);
    if (!given.empty()) dictionary << std::ifstream(given).rdbuf() << "\n";
    for (const Action& row : actions) dictionary << dictionaryEntry(row) << "\n";
    args.push_back("-dict=" + dictionaryPath);
    static std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    const std::string whole(reinterpret_cast<const char*>(bytes), size);
    const std::size_t nul = whole.rfind('\0');
    const std::string input = whole.substr(0, nul);
    const std::string table = nul == std::string::npos ? std::string() : whole.substr(nul + 1);
    if (!staysInside(input) || !staysSmall(input, table) || !savesAllAtMostOnce(input)) return -1;

    // The end of input saves every matrix the session made, which costs
    // more than the rest of most sessions: the session is told to exit
    // without saving instead. Saving is still reached by what an input
    // types ("save", "saveall", "exit" and "y"), and the end of input by a
    // session whose dialogue takes these lines as answers.
    std::string typed = input;
    if (!typed.empty() && typed.back() != '\n') typed += '\n';
    typed += "exit\nn\n";

    static std::vector<std::pair<std::string, std::string>> files = [] {
        std::vector<std::pair<std::string, std::string>> all = files_c;
        all.emplace_back("t.csv", "");
        return all;
    }();
    files.back().second = table;
    FuzzScratch::Visit inside(files);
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
    // Names, where a matrix has them, are one per object and one per person.
    for (std::string& name : names) {
        const MatrixPointer* entry = shell.registry().lookup(name);
        check(entry != nullptr);
        if (entry->which() != matrix_c) continue;
        const Matrix& m = *entry->matrix();
        const Names& given = m.names();
        const Dimentions d = m.getDimentions();
        check(given.objects.empty() || given.objects.size() == static_cast<std::size_t>(d.columns));
        check(given.people.empty() || given.people.size() == static_cast<std::size_t>(d.rows));
    }
    return 0;
}
