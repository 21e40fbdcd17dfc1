// The card-sort table reader: the input is the file's bytes. Whatever they
// hold, the read refuses with one line or makes a well-formed result: a PDF
// matrix with a name per object and per person, or a symmetric square table
// with a name per object. Plain tables (printable ASCII, commas, no
// quotes) of the two wide layouts and the square one are read again by a
// model of those layouts, which must agree.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/asan_options.h"
#include "fuzz/fuzz_scratch.h"
#include "input/table/table.h"
#include "input/table/table_layout.h"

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
        check(!std::isnan(t.at(r, r)));
        for (int c = 0; c < t.objects; ++c)
            check(t.at(r, c) == t.at(c, r) || (std::isnan(t.at(r, c)) && std::isnan(t.at(c, r))));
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
        int highest = 0, sorted = 0;
        for (RowIterator it(*pdf.getRow(r)); it.more(); it.next()) {
            const double v = it.current()->getValue();
            if (std::isnan(v)) continue;  // not sorted
            ++sorted;
            check(v >= 1 && v <= d.columns && v == std::floor(v));
            const int pile = static_cast<int>(v);
            if (rowOrder) check(pile <= highest + 1);
            if (pile > highest) highest = pile;
            used[static_cast<std::size_t>(pile)] = true;
        }
        for (int pile = 1; pile <= highest; ++pile) check(used[static_cast<std::size_t>(pile)]);
        check(sorted >= 2);
    }
    check(pdf.hasPDFMatrixSanity().ok());
    if (!read.leftOut.empty()) {
        long k = 0, m = 0;
        check(leftOutCounts(read.leftOut, k, m) && k >= 1 && k + d.rows == m);
    }
}

// The model of plain tables: true when text is one, with what it reads as
// (a refusal, or the people, objects and PDF rows, or a square table).
struct Expected {
    bool ok = false;
    bool square = false;
    std::vector<std::string> people, objects;
    std::vector<std::vector<int>> rows;  // of the people kept, 0 where not sorted
    std::size_t leftOut = 0;
    std::vector<double> cells;  // the square table
};

std::string trim(const std::string& field) {
    std::size_t b = 0, e = field.size();
    while (b < e && field[b] == ' ') ++b;
    while (e > b && field[e - 1] == ' ') --e;
    return field.substr(b, e - b);
}

// A whole field of the decimal grammar: sign, digits with a point, exponent.
bool plainNumber(const std::string& f, double& value) {
    std::size_t i = 0, digits = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
    if (i < f.size() && f[i] == '.')
        for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) ++digits;
    if (digits == 0) return false;
    if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
        std::size_t j = i + 1, exponent = 0;
        if (j < f.size() && (f[j] == '+' || f[j] == '-')) ++j;
        while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j, ++exponent;
        if (exponent == 0) return false;
        i = j;
    }
    if (i != f.size()) return false;
    value = std::strtod(f.c_str(), nullptr);
    return true;
}

// The cards in the order of their ids when all are whole numbers, else as
// they came (insertion sort: stable, as the reader's order is).
std::vector<std::size_t> orderOfIds(const std::vector<std::string>& cards) {
    std::vector<std::size_t> byId(cards.size());
    std::vector<long long> ids;
    for (std::size_t c = 0; c < cards.size(); ++c) {
        byId[c] = c;
        const std::string& id = cards[c];
        bool whole = !id.empty();
        for (std::size_t i = 0; i < id.size(); ++i)
            whole = whole && ((id[i] >= '0' && id[i] <= '9') || (i == 0 && id[i] == '-' && id.size() > 1));
        errno = 0;
        const long long value = std::strtoll(id.c_str(), nullptr, 10);
        if (whole && errno != ERANGE) ids.push_back(value);
    }
    if (ids.size() == cards.size())
        for (std::size_t i = 1; i < byId.size(); ++i)
            for (std::size_t j = i; j > 0 && ids[byId[j - 1]] > ids[byId[j]]; --j) std::swap(byId[j - 1], byId[j]);
    return byId;
}

// A kept person's row: piles numbered in the order they first come in the
// file, which is the order of that person's rows; 0 for a card not sorted.
std::vector<int> rowOf(const std::vector<std::vector<std::string>>& rows, std::size_t person, std::size_t pileKey,
                       const std::string& who, const std::vector<std::string>& piles,
                       const std::vector<std::size_t>& byId) {
    std::vector<std::string> order;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (rows[r][person] == who) {
            const std::string& pile = rows[r][pileKey];
            bool known = pile.empty();
            for (const std::string& o : order) known = known || o == pile;
            if (!known) order.push_back(pile);
        }
    std::vector<int> cells;
    for (std::size_t c : byId) {
        std::size_t k = 0;
        while (k < order.size() && order[k] != piles[c]) ++k;
        cells.push_back(piles[c].empty() ? 0 : static_cast<int>(k) + 1);
    }
    return cells;
}

// One row per card placed: ids tell cards (and piles) apart where there is
// an id column, and the first label seen for a card names it.
bool longModel(const std::vector<std::vector<std::string>>& rows, std::size_t width, Expected& out) {
    int person = -1, cardId = -1, cardLabel = -1, pileId = -1, pileLabel = -1;
    for (std::size_t i = 0; i < width; ++i) {
        int* column = nullptr;
        switch (headerWord(rows[0][i])) {
            case HeaderWord::person: column = &person; break;
            case HeaderWord::cardId: column = &cardId; break;
            case HeaderWord::cardLabel: column = &cardLabel; break;
            case HeaderWord::pileId: column = &pileId; break;
            case HeaderWord::pileLabel: column = &pileLabel; break;
            case HeaderWord::none: break;
        }
        if (column && *column < 0) *column = static_cast<int>(i);
    }
    const std::size_t cardKey = static_cast<std::size_t>(cardId >= 0 ? cardId : cardLabel);
    const std::size_t pileKey = static_cast<std::size_t>(pileId >= 0 ? pileId : pileLabel);
    std::vector<std::string> people, cards, names;
    std::vector<std::vector<std::string>> piles;  // per person, per card: its pile's text
    std::vector<std::vector<bool>> twice;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        const std::string& who = row[static_cast<std::size_t>(person)];
        const std::string& card = row[cardKey];
        if (who.empty() || card.empty()) return true;
        std::size_t a = 0, c = 0;
        while (a < people.size() && people[a] != who) ++a;
        if (a == people.size()) people.push_back(who);
        while (c < cards.size() && cards[c] != card) ++c;
        const std::string label = cardLabel >= 0 ? row[static_cast<std::size_t>(cardLabel)] : std::string();
        if (c == cards.size()) {
            cards.push_back(card);
            names.push_back(label);
        } else if (names[c].empty()) {
            names[c] = label;
        }
        piles.resize(people.size());
        twice.resize(people.size());
        piles[a].resize(cards.size());
        twice[a].resize(cards.size());
        const std::string& pile = row[pileKey];
        if (pile.empty()) continue;
        if (piles[a][c].empty())
            piles[a][c] = pile;
        else if (piles[a][c] != pile)
            twice[a][c] = true;
    }
    if (cards.size() < 2) return true;
    const std::vector<std::size_t> byId = orderOfIds(cards);
    for (std::size_t a = 0; a < people.size(); ++a) {
        piles[a].resize(cards.size());
        twice[a].resize(cards.size());
        bool kept = true;
        std::size_t sorted = 0;
        for (std::size_t c = 0; c < cards.size(); ++c) {
            kept = kept && !twice[a][c];
            if (!piles[a][c].empty()) ++sorted;
        }
        if (!kept || sorted < 2) {
            ++out.leftOut;
            continue;
        }
        out.people.push_back(people[a]);
        out.rows.push_back(rowOf(rows, static_cast<std::size_t>(person), pileKey, people[a], piles[a], byId));
    }
    out.ok = !out.rows.empty();
    for (std::size_t c : byId) out.objects.push_back(names[c].empty() ? cards[c] : names[c]);
    return true;
}

// A square cell without a value.
bool noValue(const std::string& f) { return f == "." || f == "NA" || f == "na" || f == "Na" || f == "nA"; }

// An object without a name goes by its number.
void numberUnnamed(std::vector<std::string>& names) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k].empty()) names[k] = std::to_string(k + 1);
}

// The rows of a plain table (its fields trimmed, empty rows skipped); false
// for a text that is no plain table.
bool plainRows(const std::string& text, std::vector<std::vector<std::string>>& rows) {
    for (char c : text)
        if (c != '\n' && (c < 0x20 || c > 0x7e || c == '"' || c == ';')) return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> fields;
        bool anything = false;
        for (std::size_t at = start;;) {
            std::size_t comma = text.find(',', at);
            if (comma == std::string::npos || comma > end) comma = end;
            fields.push_back(trim(text.substr(at, comma - at)));
            anything = anything || !fields.back().empty();
            if (comma == end) break;
            at = comma + 1;
        }
        if (anything) rows.push_back(fields);
        start = end + 1;
    }
    return true;
}

// A square table: the first column holds the header's names, the rows in
// any order (the k-th row of a name is the k-th column of that name). A
// table one row off is refused when every cell is a number. True when the
// first column decides the table (out says how it reads).
bool squareModel(const std::vector<std::vector<std::string>>& rows, std::size_t width, Expected& out) {
    const std::vector<std::string>& header = rows[0];
    const std::size_t p = width - 1, n = rows.size() - 1;
    std::vector<std::size_t> rowObject;
    std::vector<bool> taken(p, false);
    std::size_t outside = 0;
    bool shaped = true;
    for (std::size_t r = 1; shaped && r < rows.size(); ++r) {
        std::size_t k = 0, named = p;
        for (; k < p && (header[k + 1] != rows[r][0] || taken[k]); ++k)
            if (header[k + 1] == rows[r][0]) named = k;
        if (k < p) {
            taken[k] = true;
            rowObject.push_back(k);
        } else {
            shaped = named == p && ++outside <= 1;
            rowObject.push_back(p);
        }
    }
    const std::size_t inHeader = n - outside;
    shaped = shaped && inHeader > 0;
    if (shaped && ((inHeader == p && outside == 1) || (inHeader + 1 == p && outside == 0))) {
        bool numbers = true;
        double ignored;
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (std::size_t c = 1; c < width; ++c)
                if (!rows[r][c].empty() && !noValue(rows[r][c]) && !plainNumber(rows[r][c], ignored)) numbers = false;
        if (numbers) return true;
    }
    const bool square = shaped && inHeader == p && outside == 0;
    if (!square) return false;
    std::vector<double> cells(p * p, std::nan(""));
    bool upper = true, lower = true;
    for (std::size_t r = 0; r < p; ++r)
        for (std::size_t c = 0; c < p; ++c) {
            const std::string& f = rows[r + 1][c + 1];
            if (f.empty() || noValue(f)) continue;
            const std::size_t o = rowObject[r];
            if (!plainNumber(f, cells[o * p + c])) return true;
            if (c > o) upper = false;
            if (c < o) lower = false;
        }
    for (std::size_t r = 0; r < p; ++r)
        for (std::size_t c = 0; c < p; ++c) {
            double& cell = cells[r * p + c];
            if (r == c && std::isnan(cell)) cell = 0;
            if ((upper && c > r) || (lower && !upper && c < r)) cell = cells[c * p + r];
        }
    for (std::size_t r = 0; r < p; ++r)
        for (std::size_t c = 0; c < p; ++c)
            if (std::isnan(cells[r * p + c]) != std::isnan(cells[c * p + r]) ||
                (!std::isnan(cells[r * p + c]) && cells[r * p + c] != cells[c * p + r]))
                return true;
    if (p < 2) return true;
    out.ok = out.square = true;
    out.objects.assign(header.begin() + 1, header.end());
    numberUnnamed(out.objects);
    out.cells = cells;
    return true;
}

// The wide layouts: objects down (the columns that describe people left
// out) or people down.
bool wideModel(const std::vector<std::vector<std::string>>& rows, std::size_t width, Expected& out) {
    const std::vector<std::string>& header = rows[0];
    const std::size_t p = width - 1;
    const HeaderWord first = headerWord(header[0]);
    const bool peopleDown = first == HeaderWord::person;
    if (!peopleDown && !header[0].empty() && first != HeaderWord::cardId && first != HeaderWord::cardLabel) return true;
    // piles[person][object]: the pile's text, "" while unsorted.
    std::vector<std::vector<std::string>> piles;
    std::vector<std::string> people, objects;
    if (peopleDown) {
        objects.assign(header.begin() + 1, header.end());
        for (std::size_t k = 0; k < objects.size(); ++k)
            for (std::size_t j = 0; j < k; ++j)
                if (objects[j] == objects[k]) return true;  // an object named twice
        for (std::size_t r = 1; r < rows.size(); ++r) {
            for (const std::string& who : people)
                if (!who.empty() && who == rows[r][0]) return true;  // a person on two rows
            people.push_back(rows[r][0]);
            piles.emplace_back(rows[r].begin() + 1, rows[r].end());
        }
    } else {
        // Columns that describe people are no sortings.
        std::vector<std::size_t> columns;
        for (std::size_t j = 0; j < p; ++j)
            if (!namesNoSorting(header[j + 1])) {
                columns.push_back(j);
                people.push_back(header[j + 1]);
            }
        piles.assign(columns.size(), std::vector<std::string>());
        for (std::size_t r = 1; r < rows.size(); ++r) {
            for (const std::string& o : objects)
                if (o == rows[r][0]) return true;  // an object named twice
            objects.push_back(rows[r][0]);
            for (std::size_t j = 0; j < columns.size(); ++j) piles[j].push_back(rows[r][columns[j] + 1]);
        }
    }
    if (objects.size() < 2 || people.empty()) return true;
    for (std::size_t who = 0; who < people.size(); ++who) {
        std::vector<std::string> seen;
        std::vector<int> row;
        std::size_t sorted = 0;
        for (const std::string& pile : piles[who]) {
            if (pile.empty()) {
                row.push_back(0);
                continue;
            }
            std::size_t k = 0;
            while (k < seen.size() && seen[k] != pile) ++k;
            if (k == seen.size()) seen.push_back(pile);
            row.push_back(static_cast<int>(k) + 1);
            ++sorted;
        }
        if (sorted < 2) {
            ++out.leftOut;
            continue;
        }
        // An unnamed person goes by the number of its row.
        out.people.push_back(people[who].empty() ? std::to_string(out.people.size() + 1) : people[who]);
        out.rows.push_back(row);
    }
    out.ok = !out.rows.empty();
    out.objects = objects;
    numberUnnamed(out.objects);
    return true;
}

bool plainModel(const std::string& text, Expected& out) {
    std::vector<std::vector<std::string>> rows;
    if (!plainRows(text, rows)) return false;
    if (rows.empty()) return true;
    const std::vector<std::string>& header = rows[0];
    std::size_t width = 0;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (!header[i].empty()) width = i + 1;
    bool longRows = false, pileMissing = false;
    {
        bool person = false, card = false, pile = false;
        for (std::size_t i = 0; i < width; ++i) {
            const HeaderWord w = headerWord(header[i]);
            person = person || w == HeaderWord::person;
            card = card || w == HeaderWord::cardId || w == HeaderWord::cardLabel;
            pile = pile || w == HeaderWord::pileId || w == HeaderWord::pileLabel;
        }
        longRows = person && card && pile;
        pileMissing = person && card && !pile;
    }
    for (std::vector<std::string>& row : rows) row.resize(width);
    if (longRows) return longModel(rows, width, out);
    if (squareModel(rows, width, out)) return true;
    if (pileMissing) return true;
    return wideModel(rows, width, out);
}

bool sameCell(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameCells(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!sameCell(a[k], b[k])) return false;
    return true;
}

void checkModel(const TableRead& read, const Expected& expected) {
    check(read.ok() == expected.ok);
    if (!expected.ok) return;
    check((read.layout == TableRead::Layout::square) == expected.square);
    if (expected.square) {
        check(read.square.names == expected.objects && sameCells(read.square.cells, expected.cells));
        return;
    }
    const Matrix& pdf = *read.pdf;
    check(pdf.names().objects == expected.objects && pdf.names().people == expected.people);
    check(pdf.getDimentions().rows == static_cast<int>(expected.rows.size()));
    for (std::size_t r = 0; r < expected.rows.size(); ++r) {
        RowIterator it(*pdf.getRow(static_cast<int>(r) + 1));
        for (int pile : expected.rows[r]) {
            check(it.more() && (pile == 0 ? std::isnan(it.current()->getValue()) : it.current()->getValue() == pile));
            it.next();
        }
    }
    long k = 0, m = 0;
    check(expected.leftOut == 0 ? read.leftOut.empty()
                                : leftOutCounts(read.leftOut, k, m) && static_cast<std::size_t>(k) == expected.leftOut);
}

// The plain table text with every field quoted as it stands (blanks
// included), lines ended by CR LF, after a byte-order mark: it must read
// as the text does.
void dressed(const std::string& text, std::string& out) {
    out = "\xEF\xBB\xBF\"";
    for (char c : text) {
        if (c == ',')
            out += "\",\"";
        else if (c == '\n')
            out += "\"\r\n\"";
        else
            out += c;
    }
    out += '"';
}

bool sameRead(const TableRead& a, const TableRead& b) {
    if (a.refusal.message() != b.refusal.message() || a.leftOut != b.leftOut || a.layout != b.layout) return false;
    if (!a.ok()) return true;
    if (a.layout == TableRead::Layout::square)
        return a.square.names == b.square.names && sameCells(a.square.cells, b.square.cells) &&
               a.square.proximity == b.square.proximity;
    const Matrix &x = *a.pdf, &y = *b.pdf;
    if (x.names().objects != y.names().objects || x.names().people != y.names().people) return false;
    if (x.getDimentions().rows != y.getDimentions().rows) return false;
    for (int r = 1; r <= x.getDimentions().rows; ++r) {
        RowIterator i(*x.getRow(r)), j(*y.getRow(r));
        for (; i.more() && j.more(); i.next(), j.next())
            if (!sameCell(i.current()->getValue(), j.current()->getValue())) return false;
        if (i.more() || j.more()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    // A table of n bytes has fewer than n fields, and a result of people x
    // objects cells fewer than (n / 2)^2: 1 KB keeps each input fast.
    if (size > 1024) return -1;
    static std::vector<std::pair<std::string, std::string>> files = {{"table.csv", ""}};
    static std::string text;
    text.assign(reinterpret_cast<const char*>(bytes), size);
    files[0].second = text;
    TableRead read;
    {
        FuzzScratch::Visit inside(files);
        read = readTable("table.csv");
    }
    check(oneLine(read.leftOut) || read.leftOut.empty());
    Expected expected;
    if (plainModel(text, expected)) {
        checkModel(read, expected);
        dressed(text, files[0].second);
        FuzzScratch::Visit inside(files);
        check(sameRead(read, readTable("table.csv")));
    }
    if (!read.ok()) {
        check(oneLine(read.refusal.message()) && !read.pdf);
        return 0;
    }
    check(read.layoutText()[0] != '\0');
    if (read.layout == TableRead::Layout::square)
        checkSquare(read);
    else
        checkSortings(read);
    return 0;
}
