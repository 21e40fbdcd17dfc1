#include "measures/measures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "matrix/no_value.h"

namespace {

// -log2(x) as log10(x) / log10(2). Adding to +0.0 keeps a weight of
// exactly zero from coming out as -0, which would print as "-0".
double minusLog2(double x) { return 0.0 - std::log10(x) / std::log10(2.0); }

// Every measure writes, for objects a and b of one individual, a value that
// depends only on a when both share a pile (their values are exactly equal)
// and one value for every split pair. So the set keeps, per individual, its
// piles, the value of each pile and the split value: all its matrices
// follow from these. An object the individual did not sort is left out, as
// if the study held only the objects it sorted.
std::unique_ptr<BurtonMatrixData> generateBurtonMatrices(const Matrix& pdf, MatrixDescription measure) {
    const int numberOfSortings = pdf.getDimentions().rows;
    const int p = pdf.getDimentions().columns;
    const std::size_t width = static_cast<std::size_t>(p);

    PileSortings sortings(p);
    sortings.reserve(numberOfSortings);

    // Working storage for one individual, reused for the next.
    std::vector<double> categoryValues(width), same(width);
    std::vector<int> categoriesCount(width + 1);
    std::vector<double> categoriesLog2(width + 1);

    Progress progress("Measure M" + std::to_string(static_cast<int>(measure)) + ": individual",
                      static_cast<std::size_t>(numberOfSortings));
    for (int i = 1; i <= numberOfSortings && progress.at(static_cast<std::size_t>(i - 1)); ++i) {
        // The sorting, by position: a position the row lacks reads as
        // DBL_MAX, as a look-up gives it (the PDF check rules that out).
        int k = 0;
        for (RowIterator it(*pdf.getRow(i)); it.more() && k < p; it.next())
            categoryValues[static_cast<std::size_t>(k++)] = it.current()->value_m;
        std::fill(categoryValues.begin() + k, categoryValues.end(), DBL_MAX);

        int sorted = 0;
        for (int a = 0; a < p; ++a)
            if (hasValue(categoryValues[static_cast<std::size_t>(a)])) ++sorted;

        if (measure != burtonM1_c) {
            std::fill(categoriesCount.begin(), categoriesCount.end(), 0);
            for (int a = 0; a < p; ++a) {
                int t = pileSlot(categoryValues[static_cast<std::size_t>(a)], p);
                if (t >= 0) ++categoriesCount[static_cast<std::size_t>(t)];
            }
        }

        // With fewer than two objects there is no pair of different objects,
        // so no weight can reach a cell (and the share would be 0 / 0).
        double qVal = 0.0;
        if (measure == burtonM4_c && sorted >= 2) {
            const double denominator = static_cast<double>(static_cast<int64_t>(sorted - 1) * sorted);
            double catsum = 0.0;
            for (int j = 0; j <= p; ++j) {
                double catval = categoriesCount[static_cast<std::size_t>(j)];
                catval = (catval - 1) * catval;
                catval = catval / denominator;
                catsum = catsum + catval;
                categoriesLog2[static_cast<std::size_t>(j)] = minusLog2(catval);
            }
            qVal = minusLog2(1 - catsum);
        }

        for (int a = 0; a < p; ++a) {
            int t = pileSlot(categoryValues[static_cast<std::size_t>(a)], p);
            const std::size_t slot = static_cast<std::size_t>(t);
            switch (measure) {
                case burtonM1_c: same[static_cast<std::size_t>(a)] = 1.0; break;
                case burtonM2_c: same[static_cast<std::size_t>(a)] = t < 0 ? 0.0 : categoriesCount[slot]; break;
                case burtonM3_c: same[static_cast<std::size_t>(a)] = t < 0 ? 0.0 : 1.0 / categoriesCount[slot]; break;
                default: same[static_cast<std::size_t>(a)] = t < 0 ? 0.0 : categoriesLog2[slot]; break;
            }
        }
        sortings.add(categoryValues.data(), same.data(), measure == burtonM4_c ? qVal : 0.0);
    }
    std::unique_ptr<BurtonMatrixData> set(new BurtonMatrixData(measure, std::move(sortings)));
    set->setNames(pdf.names());
    return set;
}

}  // namespace

int pileSlot(double categoryValue, int p) {
    // The PDF check and findUnusableCategory keep values without a slot
    // away from the measures; the test here keeps a stray one from indexing
    // outside the tally.
    if (!(categoryValue > -1.0 && categoryValue < p + 1.0)) return -1;
    return static_cast<int>(categoryValue);
}

std::unique_ptr<BurtonMatrixData> generateM1Matrices(const Matrix& pdf) {
    return generateBurtonMatrices(pdf, burtonM1_c);
}
std::unique_ptr<BurtonMatrixData> generateM2Matrices(const Matrix& pdf) {
    return generateBurtonMatrices(pdf, burtonM2_c);
}
std::unique_ptr<BurtonMatrixData> generateM3Matrices(const Matrix& pdf) {
    return generateBurtonMatrices(pdf, burtonM3_c);
}
std::unique_ptr<BurtonMatrixData> generateM4Matrices(const Matrix& pdf) {
    return generateBurtonMatrices(pdf, burtonM4_c);
}

Status findUnusableCategory(const Matrix& pdf, int methodId) {
    for (int r = 1; r <= pdf.getDimentions().rows; ++r) {
        int c = 1;
        for (RowIterator it(*pdf.getRow(r)); it.more(); it.next(), ++c) {
            double value = it.current()->value_m;
            // A cell without a value is an object not sorted, not a pile.
            if (methodId != 1 && value <= -1.0)
                return Status::error(categoryWithoutPile_c, std::string(), Location{r, c});
        }
    }
    return Status();
}
