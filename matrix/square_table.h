#ifndef KORUVEX_MATRIX_SQUARE_TABLE_H
#define KORUVEX_MATRIX_SQUARE_TABLE_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "matrix/names.h"
#include "matrix/people_per_pair.h"

// The cells of a table: its own, or a view of cells held elsewhere (a
// matrix's, which lie row by row as a table's do), read in place and never
// copied. It reads as the std::vector it holds or views; a change makes
// the cells its own first. A view must not outlive the cells it views.
class TableCells {
public:
    typedef std::vector<double>::const_iterator const_iterator;
    typedef const_iterator iterator;
    typedef double value_type;

    TableCells() = default;
    TableCells(std::vector<double> cells) : own_m(std::move(cells)) {}  // NOLINT: cells read as a vector
    TableCells(std::initializer_list<double> cells) : own_m(cells) {}
    static TableCells viewOf(const std::vector<double>& cells) {
        TableCells view;
        view.view_m = &cells;
        return view;
    }
    // A view whose cells its holder lends: an analysis that says so (the
    // clustering) may work on them in place while it runs, and gives them
    // back bit for bit before it returns, whichever way it ends. Nothing
    // else may read or change them meanwhile.
    static TableCells lentOf(std::vector<double>& cells) {
        TableCells view = viewOf(cells);
        view.lent_m = &cells;
        return view;
    }
    // The lent cells, writable; null for any others.
    std::vector<double>* lent() const { return lent_m; }

    operator const std::vector<double>&() const { return values(); }  // NOLINT
    const std::vector<double>& values() const { return view_m ? *view_m : own_m; }
    bool isView() const { return view_m != nullptr; }
    // The cells as a vector: its own taken over, a view's copied.
    std::vector<double> release() && {
        if (view_m) return *view_m;
        return std::move(own_m);
    }

    std::size_t size() const { return values().size(); }
    bool empty() const { return values().empty(); }
    const double* data() const { return values().data(); }
    double operator[](std::size_t k) const { return values()[k]; }
    const_iterator begin() const { return values().begin(); }
    const_iterator end() const { return values().end(); }

    double& operator[](std::size_t k) { return own()[k]; }
    void assign(std::size_t count, double value) { own().assign(count, value); }
    void push_back(double value) { own().push_back(value); }
    void reserve(std::size_t count) { own().reserve(count); }
    void resize(std::size_t count) { own().resize(count); }
    void clear() {
        view_m = nullptr;
        lent_m = nullptr;
        own_m.clear();
    }

    friend bool operator==(const TableCells& a, const TableCells& b) { return a.values() == b.values(); }
    friend bool operator==(const TableCells& a, const std::vector<double>& b) { return a.values() == b; }
    friend bool operator==(const std::vector<double>& a, const TableCells& b) { return a == b.values(); }
    friend bool operator!=(const TableCells& a, const TableCells& b) { return !(a == b); }

private:
    std::vector<double>& own() {
        if (view_m) {
            own_m = *view_m;
            view_m = nullptr;
            lent_m = nullptr;
        }
        return own_m;
    }

    std::vector<double> own_m;
    const std::vector<double>* view_m = nullptr;
    std::vector<double>* lent_m = nullptr;  // the viewed cells, where they are lent
};

// What an analysis of a square matrix reads, as one value: its p x p cells
// row by row (cells[r * p + c], 0-based), which way they read (proximity:
// larger means more alike) and the names of its objects (empty, or one per
// object). Made from a matrix, it views the matrix's cells and shares its
// names. For a sum over people, people is N and counts each pair's n (the
// people with a value for it; empty when all N have one): a cell is then
// S x N / n, S the sum of those n values, and a cell without a value
// (no_value.h) is a pair that no person sorted both objects of.
struct SquareTable {
    int objects = 0;
    TableCells cells;
    bool proximity = false;
    NameList names;
    int people = 0;
    PeoplePerPair counts{};

    double at(int r, int c) const {
        return cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(objects) + static_cast<std::size_t>(c)];
    }
    // n of the pair (r, c), 0-based: people when counts is empty.
    int count(int r, int c) const {
        if (counts.empty()) return people;
        return counts[static_cast<std::size_t>(r) * static_cast<std::size_t>(objects) + static_cast<std::size_t>(c)];
    }
    // Object k (1-based): its name, or its number when there are no names.
    std::string label(int k) const { return nameOrNumber(names, k); }
    // True when two of the pairs below the diagonal that have a value differ:
    // something for a map or a tree to order.
    bool variedPairs() const {
        bool seen = false;
        double first = 0;
        for (int a = 1; a < objects; ++a)
            for (int b = 0; b < a; ++b) {
                const double v = at(a, b);
                if (v != v) continue;  // no value
                if (seen && v != first) return true;
                first = seen ? first : v;
                seen = true;
            }
        return false;
    }
};

#endif
