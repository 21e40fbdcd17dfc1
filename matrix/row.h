#ifndef KORUVEX_MATRIX_ROW_H
#define KORUVEX_MATRIX_ROW_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One cell of a row. Cells are linked both ways and know their 1-based
// position; they live in blocks owned by their row, never one allocation each.
struct RowElement {
    RowElement() : value_m(0.0), rowIndex_m(0), next_pm(nullptr), prior_pm(nullptr) {}
    explicit RowElement(double value)
        : value_m(value), rowIndex_m(0), next_pm(nullptr), prior_pm(nullptr) {}

    double getValue() const { return value_m; }

    double value_m;
    int32_t rowIndex_m;
    RowElement* next_pm;
    RowElement* prior_pm;
};

// A row of double cells, every cell stored (zeros included) at positions
// 1 ... n. Rows only grow by appending.
class Row {
public:
    Row();
    // Parses a line of white-space separated tokens, each read with atof
    // (what strtod reads: decimal, hexadecimal, inf, nan); any other
    // punctuation belongs to its token, and a token that is no number gives 0.
    explicit Row(const char* items);
    Row(const Row& copyfrom);
    Row& operator=(const Row&) = delete;
    ~Row();

    void addItem(double value);
    int rowLength() const { return numberOfElements_m; }
    // Prints every cell with "%-5.<precision>g " and then a line end.
    void show(int precision) const;
    // Appends what show() prints to out.
    void appendShow(std::string& out, int precision) const;

    // Room for this many cells in total without a further block; a hint
    // for builders that know the final length.
    void reserve(int count);

    const RowElement* front() const { return front_pm; }

private:
    friend class RowIterator;

    RowElement* newElement(double value);

    RowElement* front_pm;
    RowElement* end_pm;
    int32_t numberOfElements_m;

    // Storage of the elements: blocks that never move once allocated.
    std::vector<std::unique_ptr<RowElement[]>> blocks_m;
    int32_t blockUsed_m;      // elements used in the last block
    int32_t blockCapacity_m;  // size of the last block
};

// A cursor over one row with positional look-ups. After the first counted
// look-up it builds a direct index of the row's elements.
class RowIterator {
public:
    static const int createFastIndexLimit_c = 1;

    explicit RowIterator(const Row& r);
    RowIterator(const RowIterator&) = delete;
    RowIterator& operator=(const RowIterator&) = delete;

    void rewind() { current_pm = row_rm.front_pm; }
    void next() {
        if (current_pm) current_pm = current_pm->next_pm;
    }
    bool more() const { return current_pm != nullptr; }
    RowElement* current() const { return current_pm; }

    // Value at 1-based position i, or DBL_MAX when there is none.
    double getElement(int i);
    // Adds val at position i and returns the new value; DBL_MAX and no
    // change when there is no position i.
    double addToElement(int i, double val);
    void initFastIndex();

private:
    RowElement* find(int i);

    const Row& row_rm;
    RowElement* current_pm;
    std::unique_ptr<RowElement*[]> fastIndex_ppm;
    int32_t countGetElementCalls_m;
};

#endif
