// The ANTHROPAC conversion, and a file of sortings gathered and read through
// the input dialogue, as sortings and as PDF rows, then analysed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/asan_options.h"
#include "fuzz/fuzz_console.h"
#include "fuzz/fuzz_scratch.h"
#include "input/handle_input.h"
#include "shell/koruvex.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The conversion as the sorting text defines it: groups counted by position,
// one cell per object number met, the last mention of an object deciding
// its group; false when an object number is above the limit.
bool convert(const std::string& sorting, std::vector<int64_t>& cells) {
    const int limit = HandleInput::maxPdfSize_c;
    static std::vector<int64_t> group;
    group.clear();
    int64_t groupId = 1;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < sorting.size();) {
        const char c = sorting[pos];
        if (c >= '0' && c <= '9') {
            ++count;
            int64_t value = 0;
            for (; pos < sorting.size() && sorting[pos] >= '0' && sorting[pos] <= '9'; ++pos)
                if (value <= limit) value = value * 10 + (sorting[pos] - '0');
            while (pos < sorting.size() && sorting[pos] != ';' && !isBlank(sorting[pos])) ++pos;
            if (value > limit) return false;
            if (static_cast<std::size_t>(value) >= group.size()) group.resize(static_cast<std::size_t>(value) + 1, 0);
            group[static_cast<std::size_t>(value)] = groupId;
        } else {
            if (c == ';') ++groupId;
            ++pos;
        }
    }
    cells.clear();
    for (std::size_t i = 1; i <= count; ++i) cells.push_back(i < group.size() ? group[i] : 0);
    return true;
}

// The PDF row of cells as the conversion writes it, into out.
void text(const std::vector<int64_t>& cells, std::string& out) {
    out.clear();
    for (int64_t cell : cells) {
        out += std::to_string(cell);
        out += ' ';
    }
}

// Hands each sorting of a file to use, until use returns false: lines
// (carriage returns dropped) gathered until the text ends in an empty line;
// texts of white space alone hold none. False when use did.
template <typename Use>
bool forEachSorting(const std::string& file, Use use) {
    static std::string res;
    res.clear();
    auto handOver = [&]() {
        bool blank = true;
        for (char c : res) blank = blank && isBlank(c);
        const bool more = blank || use(res);
        res.clear();
        return more;
    };
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = file.find('\n', start);
        const std::size_t next = end == std::string::npos ? file.size() : end + 1;
        for (std::size_t i = start; i < next; ++i)
            if (file[i] != '\r') res += file[i];
        start = next;
        if (res.size() >= 2 && res[res.size() - 1] == '\n' && res[res.size() - 2] == '\n' && !handOver()) return false;
    }
    return res.empty() || handOver();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    if (size > 1024) return -1;
    // Buffers are kept from input to input: under the sanitizer an
    // allocation costs more than most of what the model does with it.
    static std::vector<std::pair<std::string, std::string>> files = {{"sortings", ""}};
    std::string& data = files[0].second;
    data.assign(reinterpret_cast<const char*>(bytes), size);

    // The whole input as one sorting.
    static std::string pdf, expectedText;
    static std::vector<int64_t> cells;
    const bool used = HandleInput::makePdfRowFromAnthropacRow(data, pdf, FuzzConsole::discarded());
    check(used == convert(data, cells));
    if (used) text(cells, expectedText);
    check(used ? pdf == expectedText : pdf.empty());

    // What the dialogue must register: the converted sortings, unless the
    // file is no text (it holds a NUL byte), a sorting was refused or the
    // rows are no PDF matrix. A byte-order mark that starts the file (once
    // carriage returns are gone) is no part of its text.
    static std::string file;
    file.clear();
    for (char c : data)
        if (c != '\r') file += c;
    if (file.compare(0, 3, "\xEF\xBB\xBF") == 0) file.erase(0, 3);
    Matrix rows;
    const bool allUsed = data.find('\0') == std::string::npos && forEachSorting(file, [&](const std::string& sorting) {
                             if (!convert(sorting, cells)) return false;
                             auto row = std::make_unique<Row>();
                             row->reserve(static_cast<int>(cells.size()));
                             for (int64_t cell : cells) row->addItem(static_cast<double>(cell));
                             rows.addRow(std::move(row));
                             return true;
                         });
    const bool registered = allUsed && rows.hasPDFMatrixSanity().ok();
    const Dimentions d = rows.getDimentions();

    // The input as a file of sortings, read as such and as PDF rows; the
    // measures only where each individual's p x p set stays small. Showing
    // them, matrix files and exports are left to the session and row
    // targets, which meet matrices of every shape: printing and making files
    // cost more than the rest. The file is written once, and read as "rows"
    // through a link.
    static const bool linked = [] {
        FuzzScratch::instance().link("rows", "sortings");
        return true;
    }();
    (void)linked;
    FuzzScratch::Visit inside(files);
    static std::string session;
    session = "input\n2\n1\nsortings\ninput\n1\n1\nrows\n";
    if (static_cast<int64_t>(d.rows) * d.columns * d.columns <= 2500) {
        // One measure per input, chosen by its length.
        const char m = static_cast<char>('1' + size % 4);
        for (const char* line : {"sortings->m#\n", "sortings.m#->sum\n", "sortings.m#.agg->dissim\n"})
            for (const char* c = line; *c != '\0'; ++c) session += *c == '#' ? m : *c;
    }
    session += "exit\nn\n";
    FuzzConsole io(session);
    Koruvex shell(io.console());
    check(shell.start() == 0);

    std::string name = "sortings";
    MatrixPointer* entry = shell.registry().lookup(name);
    if (!registered) {
        check(entry == nullptr);
        return 0;
    }
    check(entry != nullptr && entry->which() == matrix_c);
    const Matrix& read = *entry->matrix();
    check(read.getDimentions().rows == d.rows && read.getDimentions().columns == d.columns);
    for (int r = 1; r <= d.rows; ++r) {
        RowIterator a(*read.getRow(r)), b(*rows.getRow(r));
        for (; a.more() && b.more(); a.next(), b.next()) check(a.current()->getValue() == b.current()->getValue());
        check(!a.more() && !b.more());
    }
    return 0;
}
