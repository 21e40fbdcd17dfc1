#ifndef KORUVEX_MATRIX_ROW_H
#define KORUVEX_MATRIX_ROW_H

#include <cfloat>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

// One cell of a row. Cells are linked both ways and know their 1-based
// position; they live in blocks owned by their row, never one allocation each.
struct RowElement {
    RowElement() : value_m(0.0), rowIndex_m(0), next_pm(nullptr), prior_pm(nullptr) {}
    explicit RowElement(double value) : value_m(value), rowIndex_m(0), next_pm(nullptr), prior_pm(nullptr) {}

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
    // Parses a line of white-space separated tokens, each read as the longest
    // decimal number it starts with (readDecimal: no hexadecimal, inf or
    // nan); any other punctuation belongs to its token, and a token that
    // starts with no number gives 0.
    explicit Row(const char* items);
    Row(const Row& copyfrom);
    Row& operator=(const Row&) = delete;
    ~Row();

    void addItem(double value) {
        // Rows are built a cell at a time: the common case inline, room in
        // the last block of a row that has cells.
        if (blockUsed_m < blockCapacity_m && end_pm) {
            RowElement* e = new (&block_pm[blockUsed_m++]) RowElement(value);
            e->rowIndex_m = ++numberOfElements_m;
            e->prior_pm = end_pm;
            end_pm->next_pm = e;
            end_pm = e;
            return;
        }
        appendInNewPlace(value);
    }
    int rowLength() const { return numberOfElements_m; }
    // Prints every cell with "%-5.<precision>g " and then a line end.
    void show(int precision, std::FILE* out) const;
    // Appends what show() prints to out.
    void appendShow(std::string& out, int precision) const;

    // Room for this many cells in total without a further block; a hint
    // for builders that know the final length.
    void reserve(int count);

    const RowElement* front() const { return front_pm; }

private:
    friend class RowIterator;

    RowElement* newElement(double value);
    void appendInNewPlace(double value);

    RowElement* front_pm;
    RowElement* end_pm;
    int32_t numberOfElements_m;

    // Storage of the elements: blocks that never move once allocated, so
    // element pointers stay valid as the row grows. A row built to a known
    // length (a row read from text, a copy, a matrix of a Burton set, an
    // aggregate) is one block, its cells side by side.
    struct FreeBlock {
        void operator()(RowElement* cells) const { ::operator delete(cells); }
    };
    void addBlock(int32_t count);

    // The first block has its own place, so a row of one block (most rows)
    // costs one allocation besides the row itself.
    std::unique_ptr<RowElement, FreeBlock> firstBlock_m;
    std::vector<std::unique_ptr<RowElement, FreeBlock>> moreBlocks_m;
    RowElement* block_pm;     // the last block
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
    double getElement(int i) {
        if (static_cast<uint32_t>(i - 1) < static_cast<uint32_t>(indexLength_m)) return fastIndex_ppm[i - 1]->value_m;
        RowElement* e = find(i);
        return e ? e->value_m : DBL_MAX;
    }
    // Adds val at position i and returns the new value; DBL_MAX and no
    // change when there is no position i.
    double addToElement(int i, double val) {
        RowElement* e =
            static_cast<uint32_t>(i - 1) < static_cast<uint32_t>(indexLength_m) ? fastIndex_ppm[i - 1] : find(i);
        if (!e) return DBL_MAX;
        e->value_m = e->value_m + val;
        return e->value_m;
    }
    void initFastIndex();

private:
    // The look-up without the fast index's shortcut.
    RowElement* find(int i);

    const Row& row_rm;
    RowElement* current_pm;
    std::unique_ptr<RowElement*[]> fastIndex_ppm;
    int32_t indexLength_m;  // positions the fast index holds; 0 without one
    int32_t countGetElementCalls_m;
};

#endif
