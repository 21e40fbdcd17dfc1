#include "burton/aggregate_matrix.h"

// Placeholder until aggregation lands.
AggregateMatrix::AggregateMatrix(const BurtonMatrixData*) { aggregated_m = true; }
AggregateMatrix::~AggregateMatrix() = default;
void AggregateMatrix::addMatrix(const Matrix&) {}
ErrorCode Matrix::convertToDissimilarityMatrix() { return noError_c; }
