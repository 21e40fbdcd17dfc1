#include "matrix/matrix.h"

// Placeholder until the export files land.
ErrorCode Matrix::saveAsMinissa(const char*) const { return noError_c; }
ErrorCode Matrix::saveAsHcs(const char*) const { return noError_c; }
ErrorCode Matrix::saveAsSpss(const char*) const { return noError_c; }
