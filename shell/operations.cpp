#include "shell/operations.h"

#include <cstdio>
#include <memory>
#include <string>

#include "base/interruption.h"
#include "measures/aggregate_matrix.h"
#include "measures/burton_matrix_data.h"
#include "measures/dissimilarity.h"
#include "measures/measures.h"
#include "shell/memory_refusal.h"
#include "shell/product.h"
#include "shell/session.h"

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
    // The result of insert is not looked at, so a caller must have asked derivedNameTaken about
    // the same name just before.
    registry.insert(newName_p, MatrixPointer(std::move(payload_p)));
}

}  // namespace

void applyBurton(Session& shell, std::string& name_p, MatrixPointer& entry, int methodId) {
    std::FILE* out_m = shell.out();
    MatrixPointer* mp_p = &entry;
    if (methodId < 1 || methodId > 4) return;
    if (mp_p->which() == burtonMatrices_c) {
        std::fprintf(out_m, "Matrix '%s' is already a set of burton co-occurrences\n", name_p.c_str());
        return;
    }
    Matrix* m_p = mp_p->matrix();
    if (!m_p->hasPDFMatrixSanity().ok()) {
        std::fprintf(out_m, "Matrix '%s' is not in PDF format\n", name_p.c_str());
        return;
    }
    const Status usable = findUnusableCategory(*m_p, methodId);
    if (!usable.ok()) {
        std::fprintf(out_m,
                     "Matrix '%s' has a category value at row %d, column %d that cannot be used by measure M%d\n",
                     name_p.c_str(), usable.location().row, usable.location().column, methodId);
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

void applySum(Session& shell, std::string& name_p, MatrixPointer& entry) {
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

void applyDissim(Session& shell, std::string& name_p, MatrixPointer& entry) {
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

void applyAdd(Session& shell, Matrix* mp_p, double value) {
    std::FILE* out_m = shell.out();
    if (!mp_p) {
        std::fprintf(out_m, "%s", setArithmeticMessage_c);
        return;
    }
    *mp_p += value;
}

bool applySave(Session& shell, std::string& name_p, MatrixPointer& entry) {
    const Status saved = entry.save(name_p.c_str());
    if (saved.ok())
        std::fprintf(shell.out(), "Saved '%s' to disk (Hint: to see listing, try 'dos dir')\n", name_p.c_str());
    else
        std::fputs(saved.message().c_str(), shell.out());
    return saved.ok();
}

void applyDivide(Session& shell, Matrix* mp_p, double value) {
    std::FILE* out_m = shell.out();
    if (!mp_p) {
        std::fprintf(out_m, "%s", setArithmeticMessage_c);
        return;
    }
    *mp_p /= value;
}
