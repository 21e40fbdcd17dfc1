#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "burton/measures.h"

namespace {

// The tally slot of a category value: the value truncated toward zero, or
// -1 when the value has none (NaN, -1 or less, above p). The PDF check and
// findUnusableCategory keep such values away from the measures; the test
// here only keeps a stray one from indexing outside the tally.
int slotOf(double categoryValue, int p) {
    if (!(categoryValue > -1.0 && categoryValue < p + 1.0)) return -1;
    return static_cast<int>(categoryValue);
}

// -log2(x) as log10(x) / log10(2). Adding to +0.0 keeps a weight of
// exactly zero from coming out as -0, which would print as "-0".
double minusLog2(double x) { return 0.0 - std::log10(x) / std::log10(2.0); }

// Every measure writes, for objects a and b of one individual, a value that
// depends only on a when both share a pile (their values are exactly equal)
// and one value for every split pair. So the values of object a's pile are
// worked out once per individual, and each cell is one comparison.
std::unique_ptr<BurtonMatrixData> generateBurtonMatrices(const Matrix& pdf, MatrixDescription measure) {
    const int numberOfSortings = pdf.getDimentions().rows;
    const int p = pdf.getDimentions().columns;

    std::unique_ptr<BurtonMatrixData> md_p(new BurtonMatrixData);

    // Working storage for one individual, reused for the next.
    std::vector<double> categoryValues(static_cast<std::size_t>(p));
    std::vector<int> categoriesCount(static_cast<std::size_t>(p) + 1);
    std::vector<double> categoriesLog2(static_cast<std::size_t>(p) + 1);
    std::vector<double> samePile(static_cast<std::size_t>(p));

    const double denominator = static_cast<double>(static_cast<int64_t>(p - 1) * p);

    for (int i = 1; i <= numberOfSortings; ++i) {
        const Row& pdfRow = *pdf.getRow(i);
        RowIterator it(pdfRow);

        if (measure != burtonM1_c) {
            std::fill(categoriesCount.begin(), categoriesCount.end(), 0);
            for (; it.more(); it.next()) {
                int t = slotOf(it.current()->value_m, p);
                if (t >= 0) ++categoriesCount[static_cast<std::size_t>(t)];
            }
            it.rewind();
        }

        // With fewer than two objects there is no pair of different objects,
        // so no weight can reach a cell (and the share would be 0 / 0).
        double qVal = 0.0;
        if (measure == burtonM4_c && p >= 2) {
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

        for (int k = 1; k <= p; ++k) {
            double value = it.getElement(k);
            categoryValues[static_cast<std::size_t>(k - 1)] = value;
            int t = slotOf(value, p);
            double same = 0.0;
            switch (measure) {
                case burtonM1_c: same = 1.0; break;
                case burtonM2_c: same = t < 0 ? 0.0 : categoriesCount[static_cast<std::size_t>(t)]; break;
                case burtonM3_c: same = t < 0 ? 0.0 : 1.0 / categoriesCount[static_cast<std::size_t>(t)]; break;
                default: same = t < 0 ? 0.0 : categoriesLog2[static_cast<std::size_t>(t)]; break;
            }
            samePile[static_cast<std::size_t>(k - 1)] = same;
        }
        const double split = measure == burtonM4_c ? qVal : 0.0;

        std::unique_ptr<Matrix> m(new Matrix);
        m->reserveRows(p);
        const double* values = categoryValues.data();
        for (int coocrow = 1; coocrow <= p; ++coocrow) {
            const double rowValue = values[coocrow - 1];
            const double same = samePile[static_cast<std::size_t>(coocrow - 1)];
            // M4 writes 1 on the diagonal whatever the values; the others
            // apply their same-pile rule there too.
            const double diagonal = measure == burtonM4_c ? 1.0 : (rowValue == rowValue ? same : split);
            std::unique_ptr<Row> row(new Row);
            row->reserve(p);
            for (int cooccol = 1; cooccol < coocrow; ++cooccol)
                row->addItem(values[cooccol - 1] == rowValue ? same : split);
            row->addItem(diagonal);
            for (int cooccol = coocrow + 1; cooccol <= p; ++cooccol)
                row->addItem(values[cooccol - 1] == rowValue ? same : split);
            m->addRow(std::move(row));
        }
        m->setDescription(measure);
        md_p->addMatrix(std::move(m));
    }
    return md_p;
}

}  // namespace

std::unique_ptr<BurtonMatrixData> generateM1Matrices(const Matrix& pdf) { return generateBurtonMatrices(pdf, burtonM1_c); }
std::unique_ptr<BurtonMatrixData> generateM2Matrices(const Matrix& pdf) { return generateBurtonMatrices(pdf, burtonM2_c); }
std::unique_ptr<BurtonMatrixData> generateM3Matrices(const Matrix& pdf) { return generateBurtonMatrices(pdf, burtonM3_c); }
std::unique_ptr<BurtonMatrixData> generateM4Matrices(const Matrix& pdf) { return generateBurtonMatrices(pdf, burtonM4_c); }

bool findUnusableCategory(const Matrix& pdf, int methodId, Dimentions& location) {
    for (int r = 1; r <= pdf.getDimentions().rows; ++r) {
        int c = 1;
        for (RowIterator it(*pdf.getRow(r)); it.more(); it.next(), ++c) {
            double value = it.current()->value_m;
            if (std::isnan(value) || (methodId != 1 && value <= -1.0)) {
                location = Dimentions(r, c);
                return true;
            }
        }
    }
    return false;
}
