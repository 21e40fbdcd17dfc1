#include "shell/operations.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/characters.h"
#include "base/interruption.h"
#include "measures/aggregate_matrix.h"
#include "measures/burton_matrix_data.h"
#include "measures/dissimilarity.h"
#include "measures/measures.h"
#include "shell/grammar.h"
#include "shell/koruvex.h"
#include "shell/memory_refusal.h"
#include "shell/product.h"

namespace {

typedef std::unique_ptr<BurtonMatrixData> (*Measure)(const Matrix& pdf);

// Indexed by the measure's number.
const Measure measures[] = {nullptr, generateM1Matrices, generateM2Matrices, generateM3Matrices, generateM4Matrices};

const char* const setArithmeticMessage_c =
    "You can only add values to single matrices, not whole\nburton matric sets\n";

// A derived entry is made only under a free name, so that an earlier entry
// of that name is never silently kept in place of a new result.
bool derivedNameTaken(std::FILE* out_m, SymbolTable& registry, std::string& newName_p) {
    if (!registry.lookup(newName_p)) return false;
    std::fprintf(out_m, "Matrix '%s' already exists - remove it first to make it again\n", newName_p.c_str());
    return true;
}

// Hands a new entry to the registry; the name was checked to be free.
template <typename Payload>
void insertEntry(SymbolTable& registry, std::string& newName_p, std::unique_ptr<Payload> payload_p) {
    registry.insert(newName_p, MatrixPointer(std::move(payload_p)));
}

}  // namespace

void applyBurton(Koruvex& shell, std::string& name_p, MatrixPointer& entry, int methodId) {
    std::FILE* out_m = shell.out();
    MatrixPointer* mp_p = &entry;
    if (methodId < 1 || methodId > 4) return;
    if (mp_p->which() == burtonMatrices_c) {
        std::fprintf(out_m, "Matrix '%s' is already a set of burton co-occurrences\n", name_p.c_str());
        return;
    }
    Matrix* m_p = mp_p->matrix();
    if (m_p->hasPDFMatrixSanity() != noError_c) {
        std::fprintf(out_m, "Matrix '%s' is not in PDF format\n", name_p.c_str());
        return;
    }
    Dimentions location;
    if (findUnusableCategory(*m_p, methodId, location)) {
        std::fprintf(out_m,
                     "Matrix '%s' has a category value at row %d, column %d that cannot be used by measure M%d\n",
                     name_p.c_str(), location.rows, location.columns, methodId);
        return;
    }
    std::string newName_p = name_p + ".m" + std::to_string(methodId);
    if (derivedNameTaken(out_m, shell.registry(), newName_p)) return;
    const Measure generate = measures[methodId];
    std::unique_ptr<BurtonMatrixData> set;
    const std::string word = "m" + std::to_string(methodId);
    if (!refuseOutOfMemory(out_m, name_p, word.c_str(), [&] { set = generate(*m_p); })) return;
    // Cut short by Ctrl-C: thrown away, nothing made.
    if (interrupted()) return;
    insertEntry(shell.registry(), newName_p, std::move(set));
    std::fprintf(out_m, "Generated Burton matrix set: %s\n", newName_p.c_str());
}

void applySum(Koruvex& shell, std::string& name_p, MatrixPointer& entry) {
    std::FILE* out_m = shell.out();
    MatrixPointer* mp_p = &entry;
    if (mp_p->which() != burtonMatrices_c) {
        std::fprintf(out_m, "Matrix '%s' is not a set of burton matrices so cannot aggregate them\n", name_p.c_str());
        return;
    }
    if (mp_p->bmd()->getNumberOfMatrices() == 0) {
        std::fprintf(out_m, "Matrix '%s' holds no matrices so cannot aggregate them\n", name_p.c_str());
        return;
    }
    std::string newName_p = name_p + ".agg";
    if (derivedNameTaken(out_m, shell.registry(), newName_p)) return;
    // The p x p cells are known beforehand.
    if (!fitsInMemory(out_m, name_p, "sum", sumNeeds(mp_p->bmd()->getNumberOfObjects()))) return;
    std::unique_ptr<Matrix> sum;
    if (!refuseOutOfMemory(out_m, name_p, "sum", [&] { sum.reset(new AggregateMatrix(mp_p->bmd())); })) return;
    if (interrupted()) return;
    insertEntry(shell.registry(), newName_p, std::move(sum));
    std::fprintf(out_m, "Aggregated '%s' into matrix '%s'\n", name_p.c_str(), newName_p.c_str());
}

void applyDissim(Koruvex& shell, std::string& name_p, MatrixPointer& entry) {
    std::FILE* out_m = shell.out();
    MatrixPointer* mp_p = &entry;
    if (mp_p->which() == burtonMatrices_c) {
        std::fprintf(out_m,
                     "'%s' is a set of burton matrices - you need a single matrix to apply\n"
                     "the dissimilarity operation, which inverts a proximity matrix\n",
                     name_p.c_str());
        return;
    }
    Matrix* m_p = mp_p->matrix();
    Dimentions d = m_p->getDimentions();
    if (d.rows != d.columns) {
        std::fprintf(out_m,
                     "'%s' is not a square matrix. To apply the dissimilarity operation to\n"
                     "the matrix, it must be square and have been aggregated from burton\n"
                     "matrices\n",
                     name_p.c_str());
        return;
    }
    convertToDissimilarityMatrix(*m_p);
    std::fprintf(out_m, "The proximity matrix '%s' has been converted to a dissimilarity matrix\n", name_p.c_str());
}

void applyAdd(Koruvex& shell, Matrix* mp_p, double value) {
    std::FILE* out_m = shell.out();
    if (!mp_p) {
        std::fprintf(out_m, "%s", setArithmeticMessage_c);
        return;
    }
    *mp_p += value;
}

bool applySave(Koruvex& shell, std::string& name_p, MatrixPointer& entry) {
    bool saved = entry.save(name_p.c_str(), shell.out());
    if (saved) std::fprintf(shell.out(), "Saved '%s' to disk (Hint: to see listing, try 'dos dir')\n", name_p.c_str());
    return saved;
}

void applyDivide(Koruvex& shell, Matrix* mp_p, double value) {
    std::FILE* out_m = shell.out();
    if (!mp_p) {
        std::fprintf(out_m, "%s", setArithmeticMessage_c);
        return;
    }
    *mp_p /= value;
}

namespace {

// One row per operation of the shell's own; every product adds its row.
const Operation shellOperations_c[] = {
    {"m1", [](Koruvex& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 1); }},
    {"m2", [](Koruvex& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 2); }},
    {"m3", [](Koruvex& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 3); }},
    {"m4", [](Koruvex& k, std::string& n, MatrixPointer& e) { applyBurton(k, n, e, 4); }},
    {"sum", applySum},
    {"dissim", applyDissim},
    {"save", [](Koruvex& k, std::string& n, MatrixPointer& e) { applySave(k, n, e); }},
};

const std::vector<Operation>& operationTable() {
    static const std::vector<Operation> table = [] {
        std::vector<Operation> rows(std::begin(shellOperations_c), std::end(shellOperations_c));
        for (const Product& product : products_c) {
            const Product* row = &product;
            rows.push_back({product.word,
                            [row](Koruvex& k, std::string& n, MatrixPointer& e) { makeProduct(*row, n, e, k.out()); }});
        }
        return rows;
    }();
    return table;
}

}  // namespace

const Operation* findOperation(std::string_view word) {
    for (const Operation& operation : operationTable())
        if (equalIgnoringCase(word, operation.word)) return &operation;
    return nullptr;
}

std::vector<std::string> operationWords() {
    std::vector<std::string> words;
    for (const Operation& operation : operationTable()) words.push_back(operation.word);
    return words;
}
