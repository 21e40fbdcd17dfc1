#ifndef KORUVEX_SHELL_SYMBOL_TABLE_H
#define KORUVEX_SHELL_SYMBOL_TABLE_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "matrix/matrix.h"
#include "measures/burton_matrix_data.h"

enum Type { burtonMatrices_c = 0, matrix_c = 1 };

// One registry entry's payload: a single matrix or a Burton set, which the
// record owns.
class MatrixPointer {
public:
    explicit MatrixPointer(std::unique_ptr<Matrix> m_p) : content_m(std::move(m_p)) {}
    explicit MatrixPointer(std::unique_ptr<BurtonMatrixData> bmd_p) : content_m(std::move(bmd_p)) {}

    Type which() const {
        return std::holds_alternative<std::unique_ptr<Matrix>>(content_m) ? matrix_c : burtonMatrices_c;
    }
    // Null when the entry is a Burton set.
    Matrix* matrix() const;
    // Null when the entry is a single matrix.
    BurtonMatrixData* bmd() const;

    // What show prints for the entry: a matrix to three places, or every
    // matrix of the set.
    void show(std::FILE* out) const;
    // The entry as a matrix text file called name; the status says why it
    // could not be written, with the lines to print.
    Status save(const char* name) const;

private:
    std::variant<std::unique_ptr<Matrix>, std::unique_ptr<BurtonMatrixData>> content_m;
};

// A registry entry: its name (always lower case) and its record.
using Node = std::pair<const std::string, MatrixPointer>;

// The registry of named matrices, keyed by case-insensitive name and kept in
// plain byte order of the lower-cased names. Look-ups and insertions lower
// the caller's name in place. The table owns its entries and through them
// the matrices.
class SymbolTable {
public:
    // Null when there is no entry of that name.
    MatrixPointer* lookup(std::string& name);
    // False, and entry stays with the caller, when the name is taken.
    bool insert(std::string& name, MatrixPointer&& entry);
    // Releases the entry called name, if there is one.
    void removeNode(const std::string& name);
    // Every name in ascending order, one per line.
    void show(std::FILE* out) const;
    // Copies of every name, in ascending order.
    void getAllNames(std::vector<std::string>& names_ap) const;
    unsigned long getTotal() const { return entries_m.size(); }

    static void strlwr(std::string& str);

private:
    std::map<std::string, MatrixPointer> entries_m;
};

#endif
