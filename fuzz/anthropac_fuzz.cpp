// The ANTHROPAC conversion, and a file of sortings gathered and read through
// the input dialogue, as sortings and as PDF rows, then analysed.

#include <algorithm>
#include <cmath>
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
#include "input/anthropac.h"
#include "input/handle_input.h"
#include "shell/koruvex.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The sorting as its text defines it: piles counted by position, the pile
// of each object named; false when an object is 0, above the limit or named
// twice, or when none is named.
bool convert(const std::string& sorting, std::vector<int64_t>& piles) {
    const int limit = HandleInput::maxPdfSize_c;
    piles.clear();
    int64_t groupId = 1;
    for (std::size_t pos = 0; pos < sorting.size();) {
        const char c = sorting[pos];
        if (c >= '0' && c <= '9') {
            int64_t value = 0;
            for (; pos < sorting.size() && sorting[pos] >= '0' && sorting[pos] <= '9'; ++pos)
                if (value <= limit) value = value * 10 + (sorting[pos] - '0');
            while (pos < sorting.size() && sorting[pos] != ';' && !isBlank(sorting[pos])) ++pos;
            const std::size_t object = static_cast<std::size_t>(value);
            if (value == 0 || value > limit || (object < piles.size() && piles[object] != 0)) return false;
            if (object >= piles.size()) piles.resize(object + 1, 0);
            piles[object] = groupId;
        } else {
            if (c == ';') ++groupId;
            ++pos;
        }
    }
    return !piles.empty();
}

// Cells are alike when equal or both not sorted.
bool sameCell(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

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
    static std::vector<int64_t> piles;
    const AnthropacSorting sorting = readAnthropacSorting(data, HandleInput::maxPdfSize_c);
    check(sorting.ok() == convert(data, piles));
    check(!sorting.ok() || sorting.piles == piles);

    // What the dialogue must register: the converted sortings, unless the
    // file is no text (it holds a NUL byte), a sorting was refused or the
    // rows are no PDF matrix. A byte-order mark that starts the file (once
    // carriage returns are gone) is no part of its text.
    static std::string file;
    file.clear();
    for (char c : data)
        if (c != '\r') file += c;
    if (file.compare(0, 3, "\xEF\xBB\xBF") == 0) file.erase(0, 3);
    static std::vector<std::vector<int64_t>> sortings;
    sortings.clear();
    const bool allUsed = data.find('\0') == std::string::npos && forEachSorting(file, [&](const std::string& text) {
                             if (!convert(text, piles)) return false;
                             sortings.push_back(piles);
                             return true;
                         });
    // Every row as long as the largest object of the file.
    std::size_t p = 0;
    for (const std::vector<int64_t>& one : sortings) p = std::max(p, one.size() - 1);
    Matrix rows;
    for (const std::vector<int64_t>& one : sortings) {
        auto row = std::make_unique<Row>();
        row->reserve(static_cast<int>(p));
        for (std::size_t j = 1; j <= p; ++j)
            row->addItem(j < one.size() && one[j] != 0 ? static_cast<double>(one[j]) : std::nan(""));
        rows.addRow(std::move(row));
    }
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
        for (; a.more() && b.more(); a.next(), b.next())
            check(sameCell(a.current()->getValue(), b.current()->getValue()));
        check(!a.more() && !b.more());
    }
    return 0;
}
