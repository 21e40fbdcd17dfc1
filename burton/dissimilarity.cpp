#include <cstdint>

#include "matrix/matrix.h"

ErrorCode Matrix::convertToDissimilarityMatrix() {
    ErrorCode result = noError_c;
    // The largest value a cell of an M1, M2 or M3 aggregate can take; any
    // other matrix uses its own largest cell.
    double maxval;
    if (!aggregated_m) {
        maxval = findMax();
    } else {
        switch (matrixDescription_m) {
            case burtonM1_c:
            case burtonM3_c: maxval = static_cast<double>(numberOfAggregations_m); break;
            case burtonM2_c:
                maxval = static_cast<double>(static_cast<int64_t>(numberOfAggregations_m) * dim_m.columns);
                break;
            default: maxval = findMax(); break;
        }
    }
    for (const auto& row : rows_ppm)
        for (RowIterator it(*row); it.more(); it.next()) it.current()->value_m = maxval - it.current()->value_m;
    return result;
}
