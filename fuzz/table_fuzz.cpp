// The card-sort table reader: the input is the file's bytes. Whatever they
// hold, the read refuses with one line or makes a well-formed result: a PDF
// matrix with a name per object and per person, or a symmetric square table
// with a name per object.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/asan_options.h"
#include "fuzz/fuzz_scratch.h"
#include "input/table.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// True when text is one line: it ends in its only line feed.
bool oneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// The numbers k and m of a line "Left out k of m person: ..." (or "people").
bool leftOutCounts(const std::string& line, long& k, long& m) {
    const char prefix[] = "Left out ";
    if (line.compare(0, sizeof prefix - 1, prefix) != 0) return false;
    char* end = nullptr;
    k = std::strtol(line.c_str() + sizeof prefix - 1, &end, 10);
    if (std::string(end, 4) != " of ") return false;
    m = std::strtol(end + 4, &end, 10);
    const std::string rest(end);
    return rest.compare(0, 9, m == 1 ? " person: " : " people: ") == 0;
}

void checkSquare(const TableRead& read) {
    const SquareTable& t = read.square;
    check(!read.pdf && read.leftOut.empty());
    const std::size_t p = static_cast<std::size_t>(t.objects);
    check(t.objects >= 2 && t.cells.size() == p * p && t.names.size() == p);
    bool zeroDiagonal = true;
    for (int r = 0; r < t.objects; ++r) {
        if (t.at(r, r) != 0.0) zeroDiagonal = false;
        for (int c = 0; c < t.objects; ++c) check(!std::isnan(t.at(r, c)) && t.at(r, c) == t.at(c, r));
    }
    check(t.proximity == !zeroDiagonal);
}

void checkSortings(TableRead& read) {
    check(read.pdf != nullptr);
    Matrix& pdf = *read.pdf;
    const Dimentions d = pdf.getDimentions();
    check(d.rows >= 1 && d.columns >= 2);
    check(pdf.names().objects.size() == static_cast<std::size_t>(d.columns));
    check(pdf.names().people.size() == static_cast<std::size_t>(d.rows));
    // Each person's piles are numbered 1, 2, ... in the order they first
    // come in the file; where the file gives a person's cells in object
    // order, that is the order along the row.
    const bool rowOrder = read.layout != TableRead::Layout::longRows;
    std::vector<bool> used;
    for (int r = 1; r <= d.rows; ++r) {
        check(pdf.getRow(r)->rowLength() == d.columns);
        used.assign(static_cast<std::size_t>(d.columns) + 1, false);
        int highest = 0;
        for (RowIterator it(*pdf.getRow(r)); it.more(); it.next()) {
            const double v = it.current()->getValue();
            check(v >= 1 && v <= d.columns && v == std::floor(v));
            const int pile = static_cast<int>(v);
            if (rowOrder) check(pile <= highest + 1);
            if (pile > highest) highest = pile;
            used[static_cast<std::size_t>(pile)] = true;
        }
        for (int pile = 1; pile <= highest; ++pile) check(used[static_cast<std::size_t>(pile)]);
    }
    check(pdf.hasPDFMatrixSanity() == noError_c);
    if (!read.leftOut.empty()) {
        long k = 0, m = 0;
        check(leftOutCounts(read.leftOut, k, m) && k >= 1 && k + d.rows == m);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    // A table of n bytes has fewer than n fields, and a result of people x
    // objects cells fewer than (n / 2)^2: 1 KB keeps each input fast.
    if (size > 1024) return -1;
    static std::vector<std::pair<std::string, std::string>> files = {{"table.csv", ""}};
    files[0].second.assign(reinterpret_cast<const char*>(bytes), size);
    FuzzScratch::Visit inside(files);

    TableRead read = readTable("table.csv");
    check(oneLine(read.leftOut) || read.leftOut.empty());
    if (!read.ok()) {
        check(oneLine(read.refusal) && !read.pdf);
        return 0;
    }
    check(read.layoutText()[0] != '\0');
    if (read.layout == TableRead::Layout::square)
        checkSquare(read);
    else
        checkSortings(read);
    return 0;
}
