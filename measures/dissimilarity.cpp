#include "measures/dissimilarity.h"

#include <cstdint>

Status convertToDissimilarityMatrix(Matrix& matrix) {
    // The largest value a cell of an M1, M2 or M3 aggregate can take; any
    // other matrix uses its own largest cell.
    double maxval;
    if (!matrix.isAggregated()) {
        maxval = matrix.findMax();
    } else {
        switch (matrix.getDescription()) {
            case burtonM1_c:
            case burtonM3_c: maxval = static_cast<double>(matrix.getNumberOfAggregations()); break;
            case burtonM2_c:
                maxval = static_cast<double>(static_cast<int64_t>(matrix.getNumberOfAggregations()) *
                                             matrix.getDimentions().columns);
                break;
            default: maxval = matrix.findMax(); break;
        }
    }
    for (int r = 1; r <= matrix.getDimentions().rows; ++r)
        for (RowIterator it(*matrix.getRow(r)); it.more(); it.next())
            it.current()->value_m = maxval - it.current()->value_m;
    matrix.reverseReading();
    return Status();
}
