#ifndef KORUVEX_SHELL_SYMBOL_TABLE_H
#define KORUVEX_SHELL_SYMBOL_TABLE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "burton/burton_matrix_data.h"
#include "matrix/matrix.h"

enum Type { burtonMatrices_c = 0, matrix_c = 1 };

// One registry entry's payload: a single matrix or a Burton set, which the
// record owns.
class MatrixPointer {
public:
    explicit MatrixPointer(Matrix* m_p) : matrix_pm(m_p), bmd_pm(nullptr), which_m(matrix_c) {}
    explicit MatrixPointer(BurtonMatrixData* bmd_p)
        : matrix_pm(nullptr), bmd_pm(bmd_p), which_m(burtonMatrices_c) {}
    MatrixPointer(const MatrixPointer&) = delete;
    MatrixPointer& operator=(const MatrixPointer&) = delete;
    ~MatrixPointer();

    Type which() const { return which_m; }
    // Null when the entry is a Burton set.
    Matrix* matrix() const { return matrix_pm; }
    // Null when the entry is a single matrix.
    BurtonMatrixData* bmd() const { return bmd_pm; }

private:
    Matrix* matrix_pm;
    BurtonMatrixData* bmd_pm;
    Type which_m;
};

struct Node {
    Node() : matrix_p(nullptr), left_pm(nullptr), right_pm(nullptr) {}
    std::string key_pm;  // always lower case
    MatrixPointer* matrix_p;  // owned, see SymbolTable
    Node* left_pm;
    Node* right_pm;
};

// The registry of named matrices: an unbalanced sorted tree keyed by
// case-insensitive name. Look-ups and insertions lower the caller's name in
// place. The table owns its nodes and, from a successful insertion on, the
// records (and through them the matrices).
class SymbolTable {
public:
    SymbolTable();
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;
    ~SymbolTable();

    MatrixPointer* lookup(std::string& name);
    // False, and the record stays with the caller, when the name is taken.
    bool insert(std::string& name, MatrixPointer* p);
    // A new table with every entry but name; the removed entry's record and
    // matrix are released, the others move to the new table. The caller
    // replaces its table by the result and deletes this one.
    SymbolTable* removeNode(const std::string& name);
    // Every name in ascending order, one per line.
    void show() const;
    // Copies of every name of the subtree, in ascending order.
    void getAllNames(const Node* node_p, std::vector<std::string>& names_ap) const;
    unsigned long getTotal() const { return total_m; }
    Node* root() const { return root_pm; }
    // Releases the record of every node of the subtree.
    void removeMatrices(Node* node_p);

    static void strlwr(std::string& str);

private:
    Node* root_pm;
    Node* current_pm;
    uint32_t total_m;
};

#endif
