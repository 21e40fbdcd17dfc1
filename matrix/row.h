#ifndef KORUVEX_MATRIX_ROW_H
#define KORUVEX_MATRIX_ROW_H

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

// One cell of a row: its value, nothing else. Cells lie side by side, so a
// cell's position is its place in the row and its neighbours are the cells
// beside it.
struct RowElement {
    RowElement() : value_m(0.0) {}
    explicit RowElement(double value) : value_m(value) {}

    double getValue() const { return value_m; }

    double value_m;
};
static_assert(std::is_standard_layout<RowElement>::value && sizeof(RowElement) == sizeof(double),
              "a cell is laid out as its value alone");

// A row of double cells, every cell stored (zeros included) at positions
// 1 ... n, 8 bytes each, side by side. A row is either its own (made from
// text or built up cell by cell, growing only by appending) or a view of a
// row of a matrix, whose cells lie in the matrix's storage.
class Row {
public:
    Row() = default;
    // Parses a line of white-space separated tokens, each read as the longest
    // decimal number it starts with (readDecimal: no hexadecimal, inf or
    // nan); any other punctuation belongs to its token, and a token that
    // starts with no number gives 0. The tokens "." and "NA" (any case) are
    // cells without a value (no_value.h).
    explicit Row(const char* items);
    // A row of its own holding copyfrom's cells.
    Row(const Row& copyfrom) : own_m(copyfrom.cells(), copyfrom.cells() + copyfrom.size()) {}
    Row(Row&& other) noexcept = default;
    Row& operator=(const Row&) = delete;
    ~Row() = default;

    // Appends to a row of its own; a matrix's rows do not grow.
    void addItem(double value) { own_m.push_back(value); }
    int rowLength() const { return static_cast<int>(size()); }
    // The cells, side by side.
    const double* cells() const { return view_m ? view_m : own_m.data(); }
    // Prints every cell with "%-5.<precision>g " ("." in that width for a
    // cell without a value) and then a line end.
    void show(int precision, std::FILE* out) const;
    // Appends what show() prints to out.
    void appendShow(std::string& out, int precision) const;

    // Room for this many cells in total, so that a builder that knows the
    // final length allocates once and holds no spare room.
    void reserve(int count);

private:
    friend class RowIterator;
    friend class Matrix;

    // A view of length cells of a matrix's storage.
    Row(double* cells, std::size_t length) : view_m(cells), length_m(length) {}
    double* data() const { return view_m ? view_m : const_cast<double*>(own_m.data()); }
    std::size_t size() const { return view_m ? length_m : own_m.size(); }

    std::vector<double> own_m;
    double* view_m = nullptr;  // null for a row of its own
    std::size_t length_m = 0;  // of a view
};

// A cursor over one row with positional look-ups. The cursor is a position,
// so it stays right while the row grows; an element pointer it hands out
// stays valid until the row next grows.
class RowIterator {
public:
    explicit RowIterator(const Row& r) : row_rm(r), current_m(0) {}
    RowIterator(const RowIterator&) = delete;
    RowIterator& operator=(const RowIterator&) = delete;

    void rewind() { current_m = 0; }
    void next() {
        if (more()) ++current_m;
    }
    bool more() const { return current_m < row_rm.size(); }
    // Callers may overwrite the value of the element they are handed, as
    // they could in a row of linked cells.
    RowElement* current() const { return more() ? element(row_rm.data() + current_m) : nullptr; }

    // Value at 1-based position i, or DBL_MAX when there is none.
    double getElement(int i) const {
        const RowElement* e = at(i);
        return e ? e->value_m : DBL_MAX;
    }
    // Adds val at position i and returns the new value; DBL_MAX and no
    // change when there is no position i.
    double addToElement(int i, double val) {
        RowElement* e = at(i);
        if (!e) return DBL_MAX;
        e->value_m = e->value_m + val;
        return e->value_m;
    }

private:
    // A cell is handed out as the element it is laid out as.
    static RowElement* element(double* cell) { return reinterpret_cast<RowElement*>(cell); }
    RowElement* at(int i) const {
        const std::size_t k = static_cast<std::size_t>(static_cast<uint32_t>(i - 1));
        return k < row_rm.size() ? element(row_rm.data() + k) : nullptr;
    }

    const Row& row_rm;
    std::size_t current_m;  // 0-based position of the cursor
};

#endif
